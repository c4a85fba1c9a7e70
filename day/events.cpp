/*
 * Chooses at most one special event for a minute tick. The draw starts from a random event number,
 * lets the first-time rules override it, then tests the event's conditions and its odds; failing
 * any step ends the tick without an event. The rules work only on the values passed in, while the
 * draw collects those values from the save record, the clock and the visitors, and announces the
 * result to the day's parts.
 */
#include "day/events.h"

#include "day/clock.h"
#include "day/day_events.h"
#include "day/shared_random.h"
#include "day/sky_visitors.h"
#include "day/visitors.h"
#include "game/game.h"
#include "game/settings.h"
#include "model/progress.h"

namespace hl {

// Later rules overwrite earlier ones: on day 13 with a kaiju due and the alien not yet seen, clock
// 601 sets the kaiju and then the alien, while clock 600 returns early with no event.
int applyForcedEvents(int r, const ForcedInputs& in, bool* forced) {
    bool f = false;
    if (in.dayTheme == 0) {
        if (in.numDays == 3 && in.firstVIP == 0) r = kEventVIP, f = true;
        if (in.numDays == 4 && in.firstchopper == 0) r = kEventFlyer, f = true;
        if (in.numDays == 6 && in.firstrelative == 0) r = kEventRelative, f = true;
        if (in.numDays == 9 && in.numFloors > 4 && in.firstfugitive == 0) r = kEventCase, f = true;
        if (in.triggerKaiju) {
            // A kaiju day holds every event back until 10:00.
            if (in.clock <= 600) {
                if (forced) *forced = false;
                return kEventNone;
            }
            r = kEventKaiju, f = true;
        }
        if (in.numDays == 13 && in.clock > 600 && in.firstAlien == 0) r = kEventAlien, f = true;
    }
    if (forced) *forced = f;
    return r;
}

// With closing time 1020 the flyer and the alien must start before 960 and the kaiju before 900.
bool eventConditionsHold(int event, const EventConditions& c) {
    bool normal = c.dayTheme == 0;
    switch (event) {
    case kEventVIP:
        return c.numDays >= 3;
    case kEventRelative:
        return normal && c.numDays >= 6;
    case kEventFlyer:
        return c.numDays >= 4 && c.clock < c.closingTime - 60 && !c.flyerActive;
    case kEventAlien:
        return normal && c.numDays >= 13 && c.clock < c.closingTime - 60 && !c.shipActive;
    case kEventCase:
        return normal && c.numDays >= 9 && c.numFloors > 4;
    case kEventKaiju:
        return normal && c.clock < c.closingTime - 120 && c.triggerKaiju && !c.kaijuActive;
    default:
        return false;
    }
}

EventOdds eventOdds(int event, bool booster4) {
    switch (event) {
    case kEventVIP:
        return booster4 ? EventOdds{2, 2} : EventOdds{20, 2};
    case kEventRelative:
        return {33, 5};
    case kEventFlyer:
        return {20, 5};
    case kEventAlien:
        return {50, 5};
    case kEventCase:
        return {33, 5};
    default:
        return {1, 1}; // the kaiju always comes
    }
}

void EventDraw::draw(int dayTheme, int numFloors) {
    Game& g = g_;
    ProgressRecord& rec = g.rec;
    // Reseeded by the wall clock: every tick of one wall-clock second draws alike.
    if (g.svc.system) sharedReseed(g, static_cast<uint32_t>(g.svc.system->wallSeconds()));
    int r = sharedDraw(g, 1, 6);

    const EventDay day{dayTheme, rec.numDays, numFloors, clock_.minute(), sky_.kaiju().due};
    ForcedInputs fi;
    static_cast<EventDay&>(fi) = day;
    fi.firstVIP = rec.tutorials.firstVIP;
    fi.firstchopper = rec.tutorials.firstchopper;
    fi.firstrelative = rec.tutorials.firstrelative;
    fi.firstfugitive = rec.tutorials.firstfugitive;
    fi.firstAlien = rec.tutorials.firstAlien;
    bool forced = false;
    r = applyForcedEvents(r, fi, &forced);
    if (r == kEventNone) return;
    // A pending visitor holds back forced events too.
    if (visitors_.pending() != 0) return;

    EventConditions c;
    static_cast<EventDay&>(c) = day;
    c.closingTime = clock_.closingTime();
    c.flyerActive = sky_.flyer().active;
    c.shipActive = sky_.ship().active;
    c.kaijuActive = sky_.kaiju().active;
    if (!eventConditionsHold(r, c)) return;

    if (r != kEventKaiju) {
        EventOdds odds = eventOdds(r, rec.boosters[4] == 1);
        int draw = sharedDraw(g, 1, odds.range);
        // A forced event still makes its draw, then replaces the result with the hit.
        if (forced) draw = odds.hit;
        if (draw != odds.hit) return;
    }

    // Without this flag the day 13 rule would force the alien again on later ticks.
    if (r == kEventAlien && forced) {
        rec.tutorials.firstAlien = 1;
        writeKey(rec, g.settings, "tutorials.firstAlien");
    }
    events_.emit(&DayEvents::eventBegins, r);
}

} // namespace hl
