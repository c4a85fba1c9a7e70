/*
 * Updates the pause flags, then tells the day's listeners.
 */
#include "day/pause.h"

#include "day/day_events.h"

namespace hl {

void DayPause::hold() {
    paused_ = true;
    events_.emit(&DayEvents::dayHeld, true);
}

void DayPause::holdForLesson() {
    // Set before hold() emits, so dayHeld handlers can already tell a lesson from a plain pause.
    lesson_ = true;
    hold();
}

void DayPause::release() {
    paused_ = false;
    events_.emit(&DayEvents::dayHeld, false);
}

void DayPause::endLessonSoon() {
    eng_.timer(100, [this]() { lesson_ = false; });
}

} // namespace hl
