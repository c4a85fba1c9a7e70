// The sixty challenges as data: one row per challenge (kind, target, floor), the texts of each kind,
// and the few rows whose texts differ from their kind's.
#include "model/challenges.h"
#include "model/clock_face.h"

namespace hl {

namespace {

using K = ChallengeKind;

// challengeEntry finds a challenge by position (num - 1) and never compares num, so the row at
// position i must carry num i + 1. Inserting or moving a row means renumbering.
struct Row {
    int num;
    K kind;
    int target;
    int floor; // floor delivery only
};

// In challenge order.
constexpr Row kRows[kNumChallenges] = {
    {1, K::TotalFetch, 50, 0},     {2, K::Satisfaction, 60, 0},  {3, K::FloorDelivery, 30, 2},
    {4, K::ClearOut, 1200, 0},     {5, K::Happy, 30, 0},         {6, K::DailyFetch, 30, 0},
    {7, K::VIPFetch, 2, 0},        {8, K::TotalFetch, 100, 0},   {9, K::SameFloor, 3, 0},
    {10, K::DailyFetch, 35, 0},    {11, K::ClearOut, 1140, 0},   {12, K::Happy, 40, 0},
    {13, K::Satisfaction, 70, 0},  {14, K::VIPFetch, 3, 0},      {15, K::TotalFetch, 150, 0},
    {16, K::FloorDelivery, 30, 5}, {17, K::Satisfaction, 80, 0}, {18, K::SameFloor, 4, 0},
    {19, K::DailyFetch, 40, 0},    {20, K::Happy, 50, 0},        {21, K::FloorDelivery, 35, 3},
    {22, K::TotalFetch, 200, 0},   {23, K::ClearOut, 1080, 0},   {24, K::LiftLoad, 5, 0},
    {25, K::VIPFetch, 4, 0},       {26, K::Satisfaction, 90, 0}, {27, K::DailyFetch, 45, 0},
    {28, K::FloorDelivery, 40, 4}, {29, K::SameFloor, 5, 0},     {30, K::FloorDelivery, 45, 6},
    {31, K::LiftLoad, 6, 0},       {32, K::LiftLoad, 6, 0},      {33, K::TotalFetch, 250, 0},
    {34, K::Earnings, 200, 0},     {35, K::Satisfaction, 95, 0}, {36, K::LiftLoad, 7, 0},
    {37, K::SameFloor, 6, 0},      {38, K::Earnings, 300, 0},    {39, K::DailyFetch, 50, 0},
    {40, K::Happy, 55, 0},         {41, K::Earnings, 400, 0},    {42, K::TotalFetch, 300, 0},
    {43, K::VIPFetch, 5, 0},       {44, K::SameFloor, 7, 0},     {45, K::Earnings, 500, 0},
    {46, K::DailyFetch, 55, 0},    {47, K::Happy, 60, 0},        {48, K::FloorDelivery, 50, 7},
    {49, K::Earnings, 600, 0},     {50, K::Satisfaction, 99, 0}, {51, K::DailyFetch, 60, 0},
    {52, K::Earnings, 700, 0},     {53, K::LiftLoad, 8, 0},      {54, K::DailyFetch, 65, 0},
    {55, K::Satisfaction, 100, 0}, {56, K::VIPFetch, 6, 0},      {57, K::Happy, 65, 0},
    {58, K::TotalFetch, 350, 0},   {59, K::DailyFetch, 70, 0},   {60, K::Earnings, 900, 0},
};

// The floor-delivery entries name their floor the way the floor labels count (G, 2nd, 3rd, ...).
std::string floorName(int floor) {
    // Floor 1 is the basement, so the spoken number is one less than the stored one: floor 5 gives
    // "the 4th floor". The "th" of the default fits the higher floors the table uses, 5 to 7.
    switch (floor) {
    case 2:
        return "the ground floor";
    case 3:
        return "the 2nd floor";
    case 4:
        return "the 3rd floor";
    default:
        return "the " + std::to_string(floor - 1) + "th floor";
    }
}

// The texts of each kind: '#' stands for the target, '@' for the floor's name (floor delivery) or
// the clock time of the target (clear-out).
struct KindText {
    K kind;
    const char* str1;
    const char* str2;
    bool showProgress = false, reseteveryRound = false;
};
// makeEntry matches on kind, so the order here is free. A kind without an entry would leave its
// challenges with empty texts and both flags false; with two entries for a kind the later would
// win.
constexpr KindText kKindTexts[] = {
    {K::TotalFetch, "Fetch a total of", "# Mippozens.", true, false},
    {K::Satisfaction, "Get a satisfaction", "rating of #% or higher.", false, false},
    {K::FloorDelivery, "Bring # Mippozens", "to @.", true, false},
    {K::ClearOut, "Make sure everybody's", "out by @.", false, true},
    {K::Happy, "Make # Mippozens", "happy in one round.", false, true},
    {K::DailyFetch, "Fetch # Mippozens", "in one round.", false, true},
    {K::VIPFetch, "Fetch # VIPs", "in one round.", false, true},
    {K::SameFloor, "Unload # Mippozens", "on the same floor.", false, true},
    {K::LiftLoad, "Fit # Mippozens", "inside the lift.", false, true},
    {K::Earnings, "Earn # Mippo Yens", "in one round.", false, true},
};

// Copies text and replaces each placeholder; n is the target already turned into text. Row 4 turns
// "out by @." into "out by 8:00PM." (minute 1200 is hour 20, less 12), and row 3 turns "to @."
// into "to the ground floor."
std::string fill(const char* text, const std::string& n, const Row& r) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c == '#')
            out += n;
        else if (*c == '@')
            out += r.kind == K::ClearOut ? clockText(r.target) : floorName(r.floor);
        else
            out += *c;
    }
    return out;
}

// Works in two passes: the kind's texts and flags first, then the exceptions by challenge number.
// The exceptions must come second, or the kind's texts would overwrite them.
ChallengeEntry makeEntry(const Row& r) {
    ChallengeEntry e;
    e.num = r.num;
    e.kind = r.kind;
    e.target = r.target;
    e.floor = r.floor;
    const std::string n = std::to_string(r.target);
    for (const KindText& t : kKindTexts) {
        if (t.kind != r.kind) continue;
        e.str1 = fill(t.str1, n, r);
        e.str2 = fill(t.str2, n, r);
        e.showProgress = t.showProgress;
        e.reseteveryRound = t.reseteveryRound;
    }
    // The rows whose texts differ from their kind's.
    switch (r.num) {
    // Nothing lies above a target of 100 percent, so the kind's "or higher" is dropped.
    case 55:
        e.str2 = "rating of " + n + "%.";
        break;
    case 49:
        e.str2 = "one round.";
        break;
    // Challenge 31 has the same kind and target, so withoutBooster, with the texts that announce
    // it, is what makes this one harder.
    case 32:
        e.str1 = "Fit " + n + " Mippozens inside lift";
        e.str2 = "without using a booster.";
        e.withoutBooster = true;
        break;
    default:
        break;
    }
    return e;
}

} // namespace

// The list is built on the first call and then shared. It is const and lives until the program
// ends, so references and element pointers taken from it stay valid.
const std::vector<ChallengeEntry>& challengeCatalogue() {
    static const std::vector<ChallengeEntry> all = [] {
        std::vector<ChallengeEntry> v;
        v.reserve(kNumChallenges);
        for (const Row& r : kRows)
            v.push_back(makeEntry(r));
        return v;
    }();
    return all;
}

// The result points into the shared catalogue and is not the caller's to free. Callers need the
// null check: the saved challenge.num may be 61, one past the last entry.
const ChallengeEntry* challengeEntry(int num) {
    if (num < 1 || num > kNumChallenges) return nullptr;
    return &challengeCatalogue()[static_cast<size_t>(num - 1)];
}

} // namespace hl
