// Challenges, as hooks the day's core and panels call.
#pragma once

namespace hl {

class DayScene;

// Day set-up: loads the open challenge (from day 2, challenge.num at most 60).
void setupChallenge(DayScene& d);
// A delivered rider reached its unit on floor.
void challengeOnDelivery(DayScene& d, int floor, int kind);
// Every loading step, after the boarding.
void challengeCheckLiftLoad(DayScene& d);
// Arrival step 2: the day's challenge is completed and the celebration has not run today; sets
// ccDone and ccActive and runs the celebration.
void startCelebration(DayScene& d);
// The report's bonus count-up ended: the next challenge.
void advanceChallenge(DayScene& d);

} // namespace hl
