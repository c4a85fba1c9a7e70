// The day's panels: the start panel, pause, pause all / resume all, the end of the day, the report,
// the end-of-day save, adverts and sharing.
//
// Owned by the panels/scenery work (declarations first written with the day's core; change a
// signature here and the core follows).
#pragma once

namespace hl {

class DayScene;

// Opens the day-start panel (the day is paused and no timer runs yet). Called last by the set-up.
void openStartPanel(DayScene& d);
// The play button's "starting the day": clears gamePaused, startDayTimers(d), starts the billboard.
void startDay(DayScene& d);
// Pause all / resume all: the clock text, the billboard, the minute tick, arrival, loading and kaiju
// timers (d.tickTimer, d.arrivalTimer, d.loadingTimer, d.kaiju.timer), the sky visitors
// (skyVisitorsPause / skyVisitorsResume), the pause picture.
void pauseAll(DayScene& d);
void resumeAll(DayScene& d);
// The end-of-day check after a delivered rider reached its unit: the clock is past closing time
// and nobody is left in the building -> endOfDay.
void checkEndOfDay(DayScene& d);
// End the day (once only: sets d.ended), the first-day card 8, then the report.
void endOfDay(DayScene& d);

} // namespace hl
