// The catalogue of the sixty challenges: what each asks, its texts and how it is counted (data in
// challenge_table.cpp). The day counts them (day/challenges.h).
#pragma once

#include <string>
#include <vector>

namespace hl {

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

} // namespace hl
