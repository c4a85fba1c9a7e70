// The event selection of the minute tick: which special event starts.
//
// Sections: the rules (tests call them directly); the draw.
#pragma once

namespace hl {

class DayClock;
class DayEventHub;
class SkyVisitors;
class Visitors;
struct Game;

// ---- the rules -------------------------------------------------------------------------------

enum EventKind {
    kEventNone = 0,
    kEventVIP = 1,
    kEventRelative = 2,
    kEventFlyer = 3,
    kEventAlien = 4,
    kEventCase = 5,
    kEventKaiju = 6
};

// What both the forced first-time rules and the events' conditions look at.
struct EventDay {
    int dayTheme = 0, numDays = 1, numFloors = 4, clock = 420;
    bool triggerKaiju = false;
};

// What the forced first-time rules look at.
struct ForcedInputs : EventDay {
    int firstVIP = 1, firstchopper = 1, firstrelative = 1, firstfugitive = 1, firstAlien = 1;
};
// Applies the forced first-time events to the drawn r (each later rule wins). Returns the event
// number, or kEventNone when no event at all may start (a kaiju day before 10:00). *forced tells
// whether r was set by a rule (a forced event hits its odds).
int applyForcedEvents(int r, const ForcedInputs& in, bool* forced = nullptr);

// What the conditions of the events look at.
struct EventConditions : EventDay {
    int closingTime = 1020;
    bool flyerActive = false, shipActive = false, kaijuActive = false;
};
bool eventConditionsHold(int event, const EventConditions& c);

// The odds test of an event: the draw runs from 1 to range, a hit is the value `hit`.
struct EventOdds {
    int range = 1, hit = 1;
};
EventOdds eventOdds(int event, bool booster4);

// ---- the draw ------------------------------------------------------------------------------

// The minute tick's event draw: maybe starts one of the day's events, which goes to every part as
// the day's `eventBegins`.
class EventDraw {
  public:
    EventDraw(Game& g, DayEventHub& events, const DayClock& clock, const SkyVisitors& sky,
              const Visitors& visitors)
        : g_(g), events_(events), clock_(clock), sky_(sky), visitors_(visitors) {}
    EventDraw(const EventDraw&) = delete;
    EventDraw& operator=(const EventDraw&) = delete;

    // One draw for a day of `dayTheme` in a tower of `numFloors` (the caller has checked the clock
    // and the arrival cap).
    void draw(int dayTheme, int numFloors);

  private:
    Game& g_;
    DayEventHub& events_;
    const DayClock& clock_;
    const SkyVisitors& sky_;
    const Visitors& visitors_;
};

} // namespace hl
