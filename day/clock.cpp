#include "day/clock.h"

#include "day/day_scene.h"
#include "day/events.h"
#include "day/lift.h"
#include "day/mood.h"
#include "day/panels.h"
#include "day/scenery.h"

#include <cstdio>

namespace hl {

void minuteTick(DayScene& d) {
    if (d.clock < kMidnight) {
        d.clock += 1;
        d.status.showClock(d.clock);

        if (d.clock < d.tuning.closingTime && d.peopleCtr < d.tuning.arrivalCap) selectEvent(d);

        // The lift's passengers, then the queues (the riders' part) wait a minute more.
        d.lift.passengersWait();
        d.events.emit(&DayEvents::minutePassed);

        if (d.tower.idleTick()) {
            d.riders.idleAnimations();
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
    d.mood.update(d.scenery.skyStage(), d.makeitRain);
}

} // namespace hl
