// Challenges in the day: their counting, the celebration, and the hooks the day calls. The
// catalogue of sixty is model/challenges.h.
//
// Sections: counting rules with a closed form; the day's hooks.
#pragma once

#include "model/challenges.h"

#include <array>
#include <string>
#include <vector>

namespace hl {

class DayScene;

// ---- counting ------------------------------------------------------------------------------

// Whether anything is counted: a normal day from day 2 with a challenge open and not yet completed.
bool challengeCounts(bool bonusDay, int numDays, int num, bool evaluated);

// What a delivery is counted against: the rider and the day's figures after it was taken off the
// building's count (peopleCtr 0 means the building is empty).
struct DeliveryFacts {
    int floor = 0, kind = 0;
    int peopleCtr = 0;
    int graphgood = 0, graphbad = 0;
    int score = 0;
    int clock = 420;
};
// One delivery counted by the entry's rule; ctr and lastFloor (the same-floor run's floor, 0 none)
// change as the rule says. Returns true when the delivery completes the challenge.
bool countDelivery(const ChallengeEntry& e, int& ctr, int& lastFloor, const DeliveryFacts& f);
// The lift-load rule at a loading step: boosters[1..4] are the day's armed flags.
bool liftLoadCompletes(const ChallengeEntry& e, int passengers, const std::array<int, 5>& boosters);

// ---- the day's hooks -----------------------------------------------------------------------

// Day set-up: loads the open challenge (from day 2, challenge.num at most 60).
void setupChallenge(DayScene& d);
// A delivered rider reached its unit on floor.
void challengeOnDelivery(DayScene& d, int floor, int kind);
// Every loading step, after the boarding.
void challengeCheckLiftLoad(DayScene& d);
// At each arrival: the day's challenge is completed and the celebration has not run today; sets
// ccDone and ccActive and runs the celebration once the tower is still.
void startCelebration(DayScene& d);
// The report's bonus count-up ended: the next challenge.
void advanceChallenge(DayScene& d);

} // namespace hl
