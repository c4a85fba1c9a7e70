#include "day/clock.h"

#include "day/day_scene.h"
#include "day/events.h"
#include "day/lift.h"
#include "day/panels.h"
#include "day/scenery.h"

#include <cstdio>

namespace hl {

namespace {

// The same red cast as a queue figure made impatient.
constexpr Color kRed{1, 0.4f, 0.4f, 1};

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

void minuteTick(DayScene& d) {
    if (d.clock < kMidnight) {
        d.clock += 1;
        d.status.showClock(d.clock);

        if (d.clock < d.tuning.closingTime && d.peopleCtr < d.tuning.arrivalCap) selectEvent(d);

        // Queued riders wait only while the lift is not unloading.
        if (d.doneLoading)
            for (auto& q : d.queues)
                for (auto& r : q)
                    r.patience += 1;

        for (auto& p : d.lift.passengers)
            if (!(p.type >= 3 && p.type <= 8)) p.patience += 1;
        refreshLiftListTints(d);

        for (auto& q : d.queues)
            for (auto& r : q)
                if (r.patience > d.tuning.T && r.figure) r.figure->setFillColor(kRed);
        d.events.emit(&DayEvents::minutePassed);

        if (d.tower.idleTick()) {
            for (auto& q : d.queues)
                for (auto& r : q)
                    pickIdleAnimation(d, r);
            d.tower.birdIdle();
        }
    } else {
        d.panels.endOfDay();
    }

    // Arrivals end with the first tick past closing time.
    if (d.clock > d.tuning.closingTime && !d.arrivalsStopped) {
        d.arrivalsStopped = true;
        d.eng.cancel(d.arrivalTimer);
    }

    d.scenery.step();
}

} // namespace hl
