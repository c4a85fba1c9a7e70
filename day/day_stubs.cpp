// Temporary: empty hooks so a day plays without the special visitors, sky visitors and challenges.
// The visitor and challenge files replace these definitions (delete each one as it is written).
#include "day/challenges.h"
#include "day/sky_visitors.h"
#include "day/visitors.h"

namespace hl {

void visitorsOnArrival(DayScene&, ArrivalDraft&) {}
void fugitiveCatch(DayScene&) {}

void startSkyFlyer(DayScene&) {}
void startAlienShip(DayScene&) {}
void startKaiju(DayScene&) {}
void skyVisitorsOnArrival(DayScene&, ArrivalDraft&) {}
void skyVisitorsPause(DayScene&) {}
void skyVisitorsResume(DayScene&) {}
void stormEnd(DayScene&) {}
void floodRise(DayScene&) {}
void floodRecede(DayScene&) {}

void setupChallenge(DayScene&) {}
void challengeOnDelivery(DayScene&, int, int) {}
void challengeCheckLiftLoad(DayScene&) {}
void startCelebration(DayScene&) {}
void advanceChallenge(DayScene&) {}

} // namespace hl
