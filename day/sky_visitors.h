// Sky visitors and weather events, as hooks the day's core and panels call.
#pragma once

namespace hl {

class DayScene;
struct ArrivalDraft;

// Started by the event selection. Each sets its own records and the pending visitor (3 flyer, 4
// ship) or the kaiju flags (triggerKaiju cleared, kaijuActive set).
void startSkyFlyer(DayScene& d);
void startAlienShip(DayScene& d);
void startKaiju(DayScene& d);
// Arrival steps 8 and 9: the landed flyer's VIPs, the alien passenger.
void skyVisitorsOnArrival(DayScene& d, ArrivalDraft& draft);
// Pause all / resume all: silence and cancel, or restart the current legs.
void skyVisitorsPause(DayScene& d);
void skyVisitorsResume(DayScene& d);
// Sky stages: the storm ends and the flood rises at stage 1, the flood recedes at stage 3.
void stormEnd(DayScene& d);
void floodRise(DayScene& d);
void floodRecede(DayScene& d);

} // namespace hl
