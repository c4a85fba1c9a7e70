// Challenges: the catalogue of sixty, their counting, the celebration, and the hooks the day calls.
//
// Sections: the catalogue (data in challenge_table.cpp); counting rules with a closed form; the
// day's hooks.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace hl {

class DayScene;

// ---- the catalogue -------------------------------------------------------------------------

inline constexpr int kNumChallenges = 60;

enum class ChallengeKind {
    TotalFetch,    // deliveries over several days
    Satisfaction,  // rating at least N when the building empties
    FloorDelivery, // N deliveries to one floor, over several days
    ClearOut,      // building empty by minute N
    Happy,         // N satisfied riders in one day
    DailyFetch,    // N deliveries in one day
    VIPFetch,      // N VIPs delivered in one day
    SameFloor,     // N deliveries in a row to one floor
    LiftLoad,      // N riders in the lift at once
    Earnings       // score at least N when the building empties
};

struct ChallengeEntry {
    int num = 0;
    ChallengeKind kind = ChallengeKind::TotalFetch;
    int target = 0; // N: a count, a percentage, a clock minute or an amount
    int floor = 0;  // floor delivery: the floor that counts (1 basement, 2 ground floor, ...)
    std::string str1, str2;
    bool showProgress = false;    // the start panel shows "ctr/limit complete"
    bool reseteveryRound = false; // ctr starts at 0 every normal day
    bool withoutBooster = false;  // lift load: only on a day with no booster armed
};

// The sixty entries in order (element i is challenge i + 1).
const std::vector<ChallengeEntry>& challengeCatalogue();
// Entry num (1..60), or nullptr.
const ChallengeEntry* challengeEntry(int num);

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
