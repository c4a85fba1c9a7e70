// Scoring and satisfaction: fares, the two bars, stop totals, the rating and its bands, the tally.
#pragma once

#include <string>

namespace hl {

class DayScene;

// The amount one delivered rider earns, in the eight steps (the stop total and score are the
// caller's). caseSolved: the fugitive case was solved; booster3: the double-money booster is on.
int fareAmount(int kind, int patience, int T, bool caseSolved, int valLobby, bool bonusDay, bool booster3);
// Satisfied: patience at most T.
inline bool satisfied(int patience, int T) {
    return patience <= T;
}

// 100 x good / (good + bad); 0 when both are 0.
double rating(int good, int bad);
// Rounded to two decimals.
double roundedRating(double r);
// The rounded rating without trailing zeros, followed by "%" ("66.67%", "50%", "100%").
std::string ratingText(double r);
enum class Band { Low, Middle, High };
// Decided on the rounded value: below 30 low, below 70 middle, else high.
Band ratingBand(double r);
// The challenge bonus range of a band: low 11..20, middle 21..30, high 41..50.
void bonusRange(Band b, int* lo, int* hi);

// Credit one rider that leaves the lift at floor (amount, stop total, score, counts, bars, sound).
void creditRider(DayScene& d, int kind, int patience, int floor);
// A delivered rider's walk ended at its unit.
void riderArrived(DayScene& d, int floor, int kind, float x, float y);
// The end-of-day tally before the report counts up: balance, achievement, leaderboard, and the
// tower event ends.
void endOfDayTally(DayScene& d);
// Share rewards: the mid-day share from the bird (25, 50 with booster 3) into the score, or the
// report's post (10, 20) into the score, the balance and the lifetime total. Returns the reward.
enum class ShareKind { MidDay, Report };
int addShareReward(DayScene& d, ShareKind k);

} // namespace hl
