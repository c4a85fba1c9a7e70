/*
 * Carries riders from arrival to unit door. On the arrival timer a draft is drawn and turned into
 * the one walker_, whose walk ends in joinQueue; the driver's spawn goes straight there. At a stop
 * the lift takes riders with board, then closeUpQueue rebuilds the rest of the line, and
 * walkToUnit sends those who got off to their doors, where walkerArrived hands them to the day
 * scene. The walker_ figure and doneWalking_ hold back the next draft until the walk is over.
 * people_ rises on a draft or a spawn and falls only through countOut, so boarding leaves it
 * unchanged.
 */
#include "day/riders.h"

#include "day/challenges.h"
#include "day/day_scene.h"
#include "day/lift.h"
#include "day/panels.h"
#include "day/scoring.h"
#include "day/sky_visitors.h"
#include "day/visitors.h"
#include "game/settings.h"
#include "model/progress.h"
#include "model/tuning.h"

#include <algorithm>

namespace hl {

std::string floorLabel(int floor) {
    if (floor == 1) return "B";
    if (floor == 2) return "G";
    return std::to_string(floor - 1);
}

// Places stand kFigureW - 4 apart, so place 2 is 34 + 2 * (kFigureW - 4) right of the shaft.
// joinQueue uses the same spacing and must change with it.
float queueX(const DayScene& d, int place) {
    return d.lift.shaftX() + 34 + place * (kFigureW - 4);
}

float unitDoorX(const DayScene& d) {
    return d.W / 2 + d.tower.floorW() / 2 - 80;
}

namespace {

// A red cast that keeps the figure readable.
constexpr Color kRed{1, 0.4f, 0.4f, 1};

std::shared_ptr<const ImageSheet> riderSheet(DayScene& d, int kind, bool away) {
    std::shared_ptr<const ImageSheet> s;
    if (kind >= 1 && kind <= 71) s = away ? d.g.run.sheetaway[kind] : d.g.run.sheet[kind];
    if (!s) {
        // A missing sheet draws nothing but keeps the rider's place and timing.
        auto blank = std::make_shared<ImageSheet>();
        blank->frameW = static_cast<int>(kFigureW);
        blank->frameH = static_cast<int>(kFigureH);
        // The frame counts match the sequences played on these sheets: walk uses 1 to 4, and
        // lineup, angry and read start at 5, 9 and 13, so 16 covers them all.
        blank->numFrames = away ? 4 : 16;
        blank->columns = 4;
        s = blank;
    }
    return s;
}

Sprite* walkSprite(DayScene& d, int kind) {
    return d.eng.newSprite(d.layers[Layer::Walker], riderSheet(d, kind, false),
                           {Sequence{"walk", 1, 4, {}, 100, 0, false}});
}

Sprite* queueSprite(DayScene& d, Group& queue, int kind) {
    return d.eng.newSprite(queue, riderSheet(d, kind, false),
                           {Sequence{"lineup", 5, 4, {}, 1000, 0, false},
                            Sequence{"angry", 9, 4, {}, 1000, 1, false},
                            Sequence{"read", 13, 4, {}, 1000, 1, false}});
}

void removeRiderFigures(Rider& r) {
    if (r.figure) r.figure->remove();
    if (r.balloon) r.balloon->remove();
    if (r.destfloor) r.destfloor->remove();
    r.figure = nullptr;
    r.balloon = nullptr;
    r.destfloor = nullptr;
}

void pickIdleAnimation(DayScene& d, Rider& r) {
    if (!r.figure) return;
    if (r.patience > d.tuning.T) {
        r.figure->setSequence("angry");
    } else if (d.rnd(1, 3) == 1) {
        r.figure->setSequence("read");
    } else {
        r.figure->setSequence("lineup");
    }
    r.figure->play();
}

} // namespace

void Riders::build(int numFloors) {
    queues_.assign(numFloors + 1, {});
    walkers_.assign(numFloors + 1, {});
    stopTotal_.assign(numFloors + 1, 0);
}

int Riders::stopTotal(int floor) const {
    return floor >= 0 && floor < static_cast<int>(stopTotal_.size()) ? stopTotal_[floor] : 0;
}

void Riders::addToStop(int floor, int amount) {
    if (floor >= 0 && floor < static_cast<int>(stopTotal_.size())) stopTotal_[floor] += amount;
}

void Riders::startStop(int floor) {
    stopTotal_[floor] = 0;
}

// The walker walks to its floor's front place; the walk ends by joining the queue.
void Riders::walkIn(int minMs) {
    DayScene& d = d_;
    Sprite* fig = walker_.figure;
    if (!fig) return;
    int floor = walker_.curFloor;
    int ms = d.rnd(minMs, 1000);
    doneWalking_ = false;
    Tween tw;
    tw.x = queueX(d, 0);
    tw.time = ms;
    tw.onComplete = [this, floor](Node& n) {
        // Only the node that is still the current walker may join; a walk that ends after walker_
        // was cleared or replaced is ignored.
        if (walker_.figure != &n) return;
        Rider r = walker_;
        // x and y are read from the node before the call, because joinQueue removes it.
        joinQueue(floor, r, n.x, n.y, true);
    };
    d.eng.to(*fig, tw);
}

// Draws until a floor passes both rules: with start 3 and both flags on, draws of 3, 1 and 5 give
// 5. If the tries run out, the last draw is returned as it is.
int Riders::redrawFloor(int start, bool avoidStart, bool avoidBasement) {
    DayScene& d = d_;
    int n = d.fixed.numFloors;
    int f = start;
    // Bounded: a tower always has the floors to satisfy these rules.
    for (int i = 0; i < 10000; ++i) {
        f = d.rnd(1, n);
        if (avoidStart && f == start) continue;
        if (avoidBasement && f == 1) continue;
        break;
    }
    return f;
}

// Writes new nodes over the pointers in r without removing the old ones, so the caller must have
// removed them or kept a copy.
void Riders::makeQueueFigure(Rider& r, int floor, int place, bool popBalloon) {
    DayScene& d = d_;
    float y = floorY(d, floor) + 3;
    Group& queue = d.layers.queue(floor);
    r.figure = queueSprite(d, queue, r.type);
    r.figure->x = queueX(d, place);
    r.figure->y = y;
    r.figure->setSequence("lineup");
    r.figure->play();
    if (r.patience > d.tuning.T) r.figure->setFillColor(kRed);

    r.balloon = d.eng.newImageRectNoDimensions(queue, "art/balloon.png");
    r.balloon->x = r.figure->x;
    r.balloon->y = y - 24;
    r.destfloor = d.eng.newText(queue, floorLabel(r.destinationY), d.g.run.fontName2, 13);
    r.destfloor->color = {0, 0, 0, 1};
    r.destfloor->x = r.balloon->x;
    r.destfloor->y = r.balloon->y - 10;
    if (popBalloon) {
        r.balloon->scale(0.1f);
        Tween tw;
        tw.xScale = 1;
        tw.yScale = 1;
        tw.time = 100;
        d.eng.to(*r.balloon, tw);
    }
}

void Riders::joinQueue(int floor, Rider r, float x, float y, bool fromWalker) {
    DayScene& d = d_;
    auto& q = queues_[floor];
    // The newcomer's place counted from 1, taken before the push: behind two riders n is 3 and the
    // figure stands 2 steps right of x.
    int n = static_cast<int>(q.size()) + 1;
    if (fromWalker) {
        if (walker_.figure) walker_.figure->remove();
        walker_ = Rider{};
    }
    r.figure = nullptr;
    r.balloon = nullptr;
    r.destfloor = nullptr;
    // Places continue to the right of the walker's stopping point.
    float front = x;
    makeQueueFigure(r, floor, n - 1, true);
    r.figure->x = front + (n - 1) * (kFigureW - 4);
    r.figure->y = y;
    r.balloon->x = r.figure->x;
    r.balloon->y = y - 24;
    r.destfloor->x = r.balloon->x;
    r.destfloor->y = r.balloon->y - 10;
    q.push_back(r);
    // Lets draftArrival admit the next rider. A spawned rider skips this, since it must not end a
    // walk that is still under way.
    if (fromWalker) doneWalking_ = true;
    d.cues.sync(); // the badges follow the queue
    if (d.g.rec.numDays == 1 && d.g.rec.tutorials.intro == 0) d.lift.beginFirstDayLesson();
}

// Goes around the draft, so neither the arrival cap nor kQueueSlots applies, and a walker on its
// way is left alone.
void Riders::spawn(Rider r) {
    DayScene& d = d_;
    countIn();
    joinQueue(r.curFloor, r, queueX(d, 0), floorY(d, r.curFloor) + 3, false);
}

std::vector<Rider> Riders::board(int floor, int room) {
    auto& q = queues_[floor];
    std::vector<Rider> boarded;
    while (!q.empty() && static_cast<int>(boarded.size()) < room) {
        boarded.push_back(q.front());
        q.pop_front();
    }
    return boarded;
}

// Call it after board, with the riders that board returned. The remaining riders get new figures
// at their new places, so after two have left the third in line is rebuilt at place 0.
void Riders::closeUpQueue(int floor, std::vector<Rider>& boarded) {
    DayScene& d = d_;
    for (auto& r : boarded)
        removeRiderFigures(r);
    auto& q = queues_[floor];
    for (size_t i = 0; i < q.size(); ++i) {
        Rider& r = q[i];
        float y = r.figure ? r.figure->y : floorY(d, floor) + 3;
        // This copy keeps the old nodes reachable once makeQueueFigure has overwritten the
        // pointers in r; they are removed below.
        Rider old = r;
        makeQueueFigure(r, floor, static_cast<int>(i), true);
        r.figure->y = y;
        r.balloon->y = y - 24;
        r.destfloor->y = r.balloon->y - 10;
        removeRiderFigures(old);
    }
    d.cues.sync();
}

void Riders::arrivalStep() {
    if (auto a = draftArrival()) makeArrivingWalker(*a);
}

std::optional<ArrivalDraft> Riders::draftArrival() {
    DayScene& d = d_;
    Game& g = d.g;
    ProgressRecord& rec = g.rec;
    int numFloors = d.fixed.numFloors;
    // Read once, so the whole step uses this answer even if an arrivalDue listener changes the
    // flyer.
    bool flyerDown = d.sky.flyer().down;

    d.events.emit(&DayEvents::arrivalDue);

    // A landed flyer brings its passenger past the arrival cap, but the checks below still apply
    // to it.
    if (!(people_ < d.tuning.arrivalCap || flyerDown)) return std::nullopt;
    if (d.challenges.celebrating() || walker_.figure || !doneWalking_ || d.visitors.waitforFugitive() ||
        d.visitors.waitforPolice())
        return std::nullopt;
    if (!arrivalsEnabled_) return std::nullopt;

    ArrivalDraft a;
    a.startFloor = flyerDown ? numFloors : d.rnd(1, numFloors);
    // A full queue ends the step without trying another floor, and before countIn, so nobody is
    // counted.
    if (static_cast<int>(queues_[a.startFloor].size()) >= kQueueSlots) return std::nullopt;
    a.fromFlyer = flyerDown;

    countIn();
    a.kind = d.rnd(21, d.tuning.highestKind);
    if (d.bonusDay && d.dayTheme >= 1 && d.dayTheme <= 3 && d.rnd(1, 2) == 1) {
        // Seven kinds for each theme: theme 1 draws 51 to 57, theme 2 draws 58 to 64 and theme 3
        // draws 65 to 71, the last kind riderSheet accepts.
        int base = 51 + 7 * (d.dayTheme - 1);
        a.kind = d.rnd(base, base + 6);
    }

    d.visitors.onArrival(a);

    bool caseOut = d.visitors.fugitive().active || d.visitors.police().active;
    if (d.showCrane && a.startFloor == numFloors && !flyerDown && !caseOut && d.rnd(1, 2) == 1)
        a.kind = d.rnd(1, 2);
    else if (d.constructLobby && a.startFloor == 2 && !d.visitors.police().active && !flyerDown &&
             d.rnd(1, 2) == 1)
        a.kind = d.rnd(1, 2);

    d.sky.onArrival(a);

    // Destination.
    if (isFugitive(a.kind)) {
        a.destination = redrawFloor(a.startFloor, true, true);
    } else {
        a.destination = redrawFloor(a.startFloor, true, false);
        // The meet-up changes the start floor after the queue check above, so floor 2 needs its
        // own check for a free place. The start and end minutes themselves are excluded.
        if (rec.event.status == 3 && d.meetup.on && static_cast<int>(queues_[2].size()) < kQueueSlots &&
            d.visitors.pending() == 0 && d.clock.minute() > d.meetup.start &&
            d.clock.minute() < d.meetup.end) {
            a.startFloor = 2;
            a.destination = d.meetup.floor;
        }
    }
    // Going home after office hours.
    if (d.clock.minute() >= 1020) {
        // From minute 1020, which is 17:00, this replaces the destination drawn above, the
        // meet-up's included. A start on floor 7 goes to 1 or 2; a start on 1 or 2 goes to another
        // floor.
        if (a.startFloor <= 2)
            a.destination = redrawFloor(a.startFloor, true, false);
        else
            a.destination = d.rnd(1, 2);
    }
    // The flood keeps new riders off the two lowest floors.
    if (d.scenery.flooded()) {
        for (int i = 0; i < 10000 && a.startFloor <= 2; ++i)
            a.startFloor = d.rnd(1, numFloors);
        // The start is settled first because the destination must differ from it: a start moved
        // from 2 to 5 also rules out a destination of 5.
        for (int i = 0; i < 10000 && (a.destination <= 2 || a.destination == a.startFloor); ++i)
            a.destination = d.rnd(1, numFloors);
    }
    // The first-day lesson's one rider.
    if (rec.numDays == 1 && rec.tutorials.intro == 0) {
        a.kind = 37;
        a.startFloor = 4;
        a.destination = 3;
    }

    return a;
}

void Riders::makeArrivingWalker(const ArrivalDraft& a) {
    DayScene& d = d_;
    ProgressRecord& rec = d.g.rec;
    Rider r;
    r.type = a.kind;
    r.curFloor = a.startFloor;
    r.destinationY = a.destination;
    r.destinationX = unitDoorX(d);
    r.patience = 0;
    r.figure = walkSprite(d, a.kind);
    float x = d.W / 2 + d.tower.floorW() / 2 - 80;
    if (a.fromFlyer && d.sky.flyer().image) x = d.sky.flyer().image->x;
    r.figure->x = x;
    r.figure->y = floorY(d, a.startFloor) + 3;
    r.figure->setSequence("walk");
    r.figure->play();
    walker_ = r;
    doneWalking_ = false;

    std::string cardPath;
    if (a.wantCard) {
        if (isVIP(a.kind)) {
            cardPath = "art/tut_vip.png";
            rec.tutorials.firstVIP = 1;
            writeKey(rec, d.g.settings, "tutorials.firstVIP");
        } else if (isRelative(a.kind)) {
            cardPath = "art/tut_relative.png";
            rec.tutorials.firstrelative = 1;
            writeKey(rec, d.g.settings, "tutorials.firstrelative");
        } else if (isFugitive(a.kind)) {
            cardPath = "art/tut_police.png";
        }
    }
    if (cardPath.empty()) {
        walkIn(walkInMin(rec.challenge.num));
        return;
    }
    // The walker stands still under the card.
    r.figure->pause();
    d.pause.holdForLesson();
    d.card.show(cardPath, [this, &d]() {
        if (walker_.figure) walker_.figure->play();
        walkIn(walkInMinAfterCard(d.g.rec.challenge.num));
        d.pause.release();
        d.pause.endLessonSoon();
    });
}

// Works on a copy with a new figure from the away sheet. The copy goes into walkers_ before the
// tween starts, as walkerArrived looks the rider up there by its figure.
void Riders::walkToUnit(int floor, const Rider& p) {
    DayScene& d = d_;
    Rider w = p;
    w.figure = d.eng.newSprite(d.layers.walkers(floor), riderSheet(d, p.type, true),
                               {Sequence{"walk", 1, 4, {}, 100, 0, false}});
    w.figure->x = d.lift.shaftX();
    w.figure->y = floorY(d, floor) + 3;
    w.figure->setSequence("walk");
    w.figure->play();
    walkers_[floor].push_back(w);
    Tween tw;
    tw.x = p.destinationX;
    tw.time = 800;
    tw.onComplete = [this, floor](Node& n) { walkerArrived(floor, n); };
    d.eng.to(*w.figure, tw);
}

bool Riders::countOut() {
    if (people_ == 0) return false;
    people_ -= 1;
    return true;
}

// Finds the rider by node, not by index, because earlier arrivals shift the list. A node that is
// not listed is ignored.
void Riders::walkerArrived(int floor, Node& fig) {
    auto& ws = walkers_[floor];
    auto it = std::find_if(ws.begin(), ws.end(), [&](const Rider& r) { return r.figure == &fig; });
    if (it == ws.end()) return;
    int kind = it->type;
    float x = fig.x, y = fig.y;
    ws.erase(it);
    fig.remove();
    d_.riderHome(floor, kind, x, y);
}

void Riders::minutePassed() {
    DayScene& d = d_;
    // Queued riders wait only while the lift is not unloading.
    if (d.lift.doneLoading())
        for (auto& q : queues_)
            for (auto& r : q)
                r.patience += 1;
    for (auto& q : queues_)
        for (auto& r : q)
            if (r.patience > d.tuning.T && r.figure) r.figure->setFillColor(kRed);
}

void Riders::idleAnimations() {
    for (auto& q : queues_)
        for (auto& r : q)
            pickIdleAnimation(d_, r);
}

void Riders::showBalloons(bool on) {
    for (auto& q : queues_)
        for (auto& r : q) {
            if (r.balloon) r.balloon->visible = on;
            if (r.destfloor) r.destfloor->visible = on;
        }
}

// Riders without a figure are skipped yet still hold their index. Only the figure is passed on;
// balloons and labels stay where they are, hidden or shown through showBalloons.
void Riders::moveQueued(const std::function<void(size_t, size_t, Node&)>& move) {
    for (size_t f = 1; f < queues_.size(); ++f)
        for (size_t i = 0; i < queues_[f].size(); ++i)
            if (queues_[f][i].figure) move(f, i, *queues_[f][i].figure);
}

} // namespace hl
