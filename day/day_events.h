// What the parts of the day tell each other. A part that cares about an event overrides its call;
// the one that saw it happen hands it to the day's `events`, which tells every part in the fixed
// order the day listed them in, so no part has to reach into another's state to learn of it.
#pragma once

#include <initializer_list>
#include <vector>

namespace hl {

class DayEvents {
  public:
    // The minute tick's draw chose one of the day's special events (an EventKind) to begin.
    virtual void eventBegins(int /*event*/) {}
    // A game minute passed (after the riders' patience grew).
    virtual void minutePassed() {}
    // The arrival step is due (before it decides whether anyone comes).
    virtual void arrivalDue() {}
    // A sky visitor landed and its passenger is to come at once (the alien ship).
    virtual void visitorLanded() {}
    // A rider of `kind` boarded the lift.
    virtual void riderBoarded(int /*kind*/) {}
    // A rider of `kind` got off the lift at `floor` (before its fare is credited).
    virtual void riderLeftLift(int /*kind*/, int /*floor*/) {}
    // A loading step is over with `passengers` aboard; a part that keeps the lift at this stop
    // sets holdHere (the step then sends it nowhere).
    virtual void liftLoaded(int /*passengers*/, bool& /*holdHere*/) {}
    // A delivered rider of `kind` reached its unit on `floor`.
    virtual void riderDelivered(int /*floor*/, int /*kind*/) {}
    // The day was paused (held) or goes on again.
    virtual void dayHeld(bool /*held*/) {}

  protected:
    ~DayEvents() = default;
};

// The day's list of listeners: every event goes to each of them in turn.
class DayEventHub {
  public:
    // Called once, when the day is made.
    void listen(std::initializer_list<DayEvents*> parts) { parts_ = parts; }
    template <typename... Params, typename... Args>
    void emit(void (DayEvents::*event)(Params...), Args&&... args) {
        for (DayEvents* p : parts_)
            (p->*event)(args...);
    }

  private:
    std::vector<DayEvents*> parts_;
};

} // namespace hl
