// Special visitors: the pending visitor turns a new rider into a VIP, a relative, a fugitive or an
// officer; the catch when the last two share the lift.
#include "day/visitors.h"

#include "day/card.h"
#include "day/clock.h"
#include "day/events.h"
#include "day/lift.h"
#include "day/pause.h"
#include "day/shared_random.h"
#include "game/settings.h"
#include "model/progress.h"

namespace hl {

namespace {

// The fugitive or the officer comes out: the kind and floor of his first appearance today are
// remembered, and every later appearance reuses them.
template <typename Record> void appear(Record& who, ArrivalDraft& a) {
    who.active = true;
    if (who.type == 0) {
        who.type = a.kind;
        who.lastfloor = a.startFloor;
    } else {
        a.kind = who.type;
        a.startFloor = who.lastfloor;
    }
}

} // namespace

void Visitors::endCatch() {
    catching_ = false;
    lift_.showCatch(false);
    if (fugitive_.text) fugitive_.text->remove();
    fugitive_.text = nullptr;
    caseSolved_ = true;
    caseActive_ = false;
    fugitive_.counter = 0;
    // A card that came up meanwhile keeps the day paused until it is released.
    if (!pause_.lesson() && !card_.up() && !clock_.ended()) pause_.setPaused(false);
    lift_.unloadCaseHere();
}

void Visitors::openCase() {
    pending_ = 5;
    caseActive_ = true;
    caseSolved_ = false;
    fugitive_.counter = 0;
    fugitive_.active = false;
    fugitive_.type = fugitive_.lastfloor = 0;
    police_.active = false;
    police_.type = police_.lastfloor = 0;
}

void Visitors::onArrival(ArrivalDraft& a) {
    ProgressRecord& rec = g_.rec;
    switch (pending_) {
    case 1: // VIP
        a.kind = sharedDraw(g_, 11, 17);
        if (rec.tutorials.firstVIP == 0) {
            a.startFloor = 1;
            a.wantCard = true;
        }
        pending_ = 0;
        break;
    case 2: // relative, at most one a day
        if (rec.tutorials.firstrelative == 0) {
            a.startFloor = 1;
            a.wantCard = true;
        }
        if (relativeStatus_ == 0) {
            relativeStatus_ = 1;
            a.kind = sharedDraw(g_, 3, 4);
        }
        pending_ = 0;
        break;
    case 5: { // the case
        const bool firstEver = rec.tutorials.firstfugitive == 0;
        if (!fugitive_.active) {
            a.kind = sharedDraw(g_, 5, 6);
            if (firstEver) a.startFloor = facts_.fixed.numFloors;
            appear(fugitive_, a);
        } else if (fugitive_.counter >= 3 && !police_.active) {
            a.kind = sharedDraw(g_, 7, 8);
            appear(police_, a);
            pending_ = 0;
        }
        if (firstEver) {
            rec.tutorials.firstfugitive = 1;
            writeKey(rec, g_.settings, "tutorials.firstfugitive");
            a.wantCard = true;
        }
        break;
    }
    default:
        break;
    }
}

void Visitors::eventBegins(int event) {
    if (event == kEventVIP) pending_ = 1;
    if (event == kEventRelative) pending_ = 2;
    if (event == kEventCase) openCase();
}

void Visitors::liftLoaded(int, bool& holdHere) {
    if (caseActive_ && tryCatch()) holdHere = true;
}

bool Visitors::tryCatch() {
    if (!caseActive_ || catching_) return false;
    bool fugitive = false, officer = false;
    for (const auto& p : lift_.passengers()) {
        fugitive = fugitive || isFugitive(p.type);
        officer = officer || isPolice(p.type);
    }
    if (!fugitive || !officer) return false;
    catching_ = true;
    lift_.showCatch(true);
    sound_.play("sfx_whistle");
    if (fugitive_.text) fugitive_.text->remove();
    Image* balloon = eng_.newImageRectNoDimensions(layers_[Layer::Catch], "art/balloon_gotcha.png");
    const float liftY = lift_.carY();
    const float bw = balloon->width() > 0 ? balloon->width() : 90;
    const float bh = balloon->height() > 0 ? balloon->height() : 50;
    // Left of the lift and a little above it, its tail towards the car.
    balloon->x = lift_.shaftX() - 18 - bw / 2 + 10;
    balloon->y = liftY - bh / 2 - 4;
    fugitive_.text = balloon;
    lift_.stopLoading();
    // Floor taps are ignored; the clock and the arrivals go on.
    pause_.setPaused(true);
    catchTimer_ = eng_.timer(kCatchMs, [this]() { endCatch(); });
    return true;
}

void Visitors::riderLeftLift(int kind, int floor) {
    if (isFugitive(kind)) {
        fugitive_.counter += 1;
        fugitive_.lastfloor = floor;
        fugitive_.active = false;
        waitforFugitive_ = true;
        eng_.timer(1000, [this]() { waitforFugitive_ = false; });
    } else if (isPolice(kind)) {
        police_.lastfloor = floor;
        police_.active = false;
        waitforPolice_ = true;
        eng_.timer(1000, [this]() { waitforPolice_ = false; });
    } else {
        return;
    }
    pending_ = caseSolved_ ? 0 : 5;
}

void Visitors::riderBoarded(int kind) {
    if (isRelative(kind)) relativeStatus_ = 2;
}

void Visitors::riderSpawned(int kind, int floor) {
    if (isRelative(kind)) relativeStatus_ = 1;
    if (!caseActive_) return;
    if (isFugitive(kind)) {
        fugitive_.active = true;
        if (fugitive_.type == 0) fugitive_.type = kind, fugitive_.lastfloor = floor;
    } else if (isPolice(kind)) {
        police_.active = true;
        if (police_.type == 0) police_.type = kind, police_.lastfloor = floor;
    }
}

} // namespace hl
