// Sky visitors and weather: the sky flyer, the alien ship, the kaiju, the storm's end and the flood,
// as hooks the day's core, scenery and panels call.
#pragma once

#include <string>

namespace hl {

class DayScene;
struct ArrivalDraft;

// Leg durations of the sky flyer (approach, on the roof, lift-off, leaving) and the alien ship
// (descent, beam, rise), in ms.
inline constexpr int kFlyerLegMs[5] = {0, 3000, 2000, 3000, 3000};
inline constexpr int kShipLegMs = 3000;

// The sky flyer's picture and sound for a day theme; n is the variant 1 or 2. Themed pictures only
// on high-resolution displays (the standard-resolution set has only the helicopter).
std::string flyerArt(int dayTheme, bool highRes, int n);
std::string flyerSound(int dayTheme);

// Started by the event selection. Each sets its own records and the pending visitor (3 flyer, 4
// ship) or the kaiju flags (triggerKaiju cleared, kaijuActive set).
void startSkyFlyer(DayScene& d);
void startAlienShip(DayScene& d);
void startKaiju(DayScene& d);
// At each arrival: the landed flyer's VIPs, the alien passenger.
void skyVisitorsOnArrival(DayScene& d, ArrivalDraft& draft);
// Pause all (held) / resume all: silence and cancel, or restart the current legs at full length
// (the ship's descent keeps the arrival timer held).
void holdSkyVisitors(DayScene& d, bool held);
// The sky flyer alone (the challenge celebration).
void holdSkyFlyer(DayScene& d, bool held);
// Sky stages: the storm ends and the flood rises at stage 1, the flood recedes at stage 3.
void stormEnd(DayScene& d);
void floodRise(DayScene& d);
void floodRecede(DayScene& d);
// The screen shake: ten 100 ms steps, alternately off by -5..5 points and back in place.
void screenShake(DayScene& d);

} // namespace hl
