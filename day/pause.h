// The day's pause: whether the day is paused and whether a lesson card holds it. Only this part
// changes them; the others ask it, and a hold or a release goes to every part as the day's
// `dayHeld` event (the timers, the sky visitors and the pause picture follow it).
#pragma once

#include "platform/core/engine.h"

namespace hl {

class DayEventHub;

class DayPause {
  public:
    DayPause(Engine& eng, DayEventHub& events) : eng_(eng), events_(events) {}
    DayPause(const DayPause&) = delete;
    DayPause& operator=(const DayPause&) = delete;

    // Floor taps and the lift wait while paused.
    bool paused() const { return paused_; }
    // A lesson card (or the moment after one) is up: the player's pause and the catch stay away.
    bool lesson() const { return lesson_; }

    // The player's pause or the share sheet: paused, and the day held.
    void hold();
    // Paused under a lesson card, and the day held.
    void holdForLesson();
    // Goes on again: not paused, and the day released.
    void release();
    // The flag alone, for a day whose timers are not running or run on (the start panel, the
    // fugitive's catch, the end of the day).
    void setPaused(bool paused) { paused_ = paused; }
    void setLesson(bool lesson) { lesson_ = lesson; }
    // The lesson ends 100 ms from now, so the release that took the card away touches nothing.
    void endLessonSoon();

  private:
    Engine& eng_;
    DayEventHub& events_;
    bool paused_ = false, lesson_ = false;
};

} // namespace hl
