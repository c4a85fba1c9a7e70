// Special visitors: the pending visitor turns a new rider into a VIP, a relative, a fugitive or an
// officer; the catch when the last two share the lift.
#include "day/visitors.h"

#include "day/day_scene.h"
#include "day/lift.h"
#include "game/settings.h"
#include "model/progress.h"

namespace hl {

struct VisitorsExtra {
    bool catching = false;
    TimerId catchTimer;
};

namespace {

VisitorsExtra& extra(DayScene& d) {
    if (!d.visitorsExtra) d.visitorsExtra = std::make_shared<VisitorsExtra>();
    return *d.visitorsExtra;
}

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

void endCatch(DayScene& d) {
    VisitorsExtra& x = extra(d);
    x.catching = false;
    if (d.lift.image) d.lift.image->scale(1);
    if (d.fugitive.text) d.fugitive.text->remove();
    d.fugitive.text = nullptr;
    const int here = d.lift.curFloor;
    for (auto& p : d.lift.passengers)
        if (isCaseKind(p.type)) p.destinationY = here;
    d.casesolved = true;
    d.caseactive = false;
    d.fugitive.counter = 0;
    // A card that came up meanwhile keeps the day paused until it is released.
    if (!d.tutorialmode && !d.card && !d.ended) d.gamePaused = false;
    // The unloading of a stop, here and now. It takes the first remembered floor as the one just
    // reached, so the floor it stands at goes in front and every floor the player asked for stays.
    d.lift.requests.insert(d.lift.requests.begin(), here);
    liftArrival(d);
}

} // namespace

void openCase(DayScene& d) {
    d.pendingVisitor = 5;
    d.caseactive = true;
    d.casesolved = false;
    d.fugitive.counter = 0;
    d.fugitive.active = false;
    d.fugitive.type = d.fugitive.lastfloor = 0;
    d.police.active = false;
    d.police.type = d.police.lastfloor = 0;
}

void visitorsOnArrival(DayScene& d, ArrivalDraft& a) {
    ProgressRecord& rec = d.g.rec;
    switch (d.pendingVisitor) {
    case 1: // VIP
        a.kind = d.rnd(11, 17);
        if (rec.tutorials.firstVIP == 0) {
            a.startFloor = 1;
            a.wantCard = true;
        }
        d.pendingVisitor = 0;
        break;
    case 2: // relative, at most one a day
        if (rec.tutorials.firstrelative == 0) {
            a.startFloor = 1;
            a.wantCard = true;
        }
        if (d.relativeStatus == 0) {
            d.relativeStatus = 1;
            a.kind = d.rnd(3, 4);
        }
        d.pendingVisitor = 0;
        break;
    case 5: { // the case
        const bool firstEver = rec.tutorials.firstfugitive == 0;
        if (!d.fugitive.active) {
            a.kind = d.rnd(5, 6);
            if (firstEver) a.startFloor = d.fixed.numFloors;
            appear(d.fugitive, a);
        } else if (d.fugitive.counter >= 3 && !d.police.active) {
            a.kind = d.rnd(7, 8);
            appear(d.police, a);
            d.pendingVisitor = 0;
        }
        if (firstEver) {
            rec.tutorials.firstfugitive = 1;
            writeKey(rec, d.g.settings, "tutorials.firstfugitive");
            a.wantCard = true;
        }
        break;
    }
    default:
        break;
    }
}

bool fugitiveCatch(DayScene& d) {
    VisitorsExtra& x = extra(d);
    if (!d.caseactive || x.catching) return false;
    bool fugitive = false, officer = false;
    for (const auto& p : d.lift.passengers) {
        fugitive = fugitive || isFugitive(p.type);
        officer = officer || isPolice(p.type);
    }
    if (!fugitive || !officer) return false;
    x.catching = true;
    if (d.lift.image) d.lift.image->scale(1.2f);
    d.playSfx("sfx_whistle");
    if (d.fugitive.text) d.fugitive.text->remove();
    Image* balloon = d.eng.newImageRectNoDimensions(*d.view, "art/balloon_gotcha.png");
    const float liftY = d.lift.image ? d.lift.image->y : floorY(d, d.lift.curFloor);
    const float bw = balloon->width() > 0 ? balloon->width() : 90;
    const float bh = balloon->height() > 0 ? balloon->height() : 50;
    // Left of the lift and a little above it, its tail towards the car.
    balloon->x = d.lift.shaftX - 18 - bw / 2 + 10;
    balloon->y = liftY - bh / 2 - 4;
    d.fugitive.text = balloon;
    restack(d);
    stopLoadingTimer(d);
    // Floor taps are ignored; the clock and the arrivals go on.
    d.gamePaused = true;
    x.catchTimer = d.eng.timer(kCatchMs, [&d]() { endCatch(d); });
    return true;
}

bool catchUnderWay(const DayScene& d) {
    return d.visitorsExtra && d.visitorsExtra->catching;
}

} // namespace hl
