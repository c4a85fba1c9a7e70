// Scoring and satisfaction: fares, the two bars, stop totals, the rating and its bands, and the
// day's tally, which only the scoring changes.
//
// Sections: the rules (tests call them directly); the tally's owner.
#pragma once

#include <functional>
#include <string>

namespace hl {

class Riders;
class StatusBar;
class Visitors;
struct Game;
struct Tuning;

// ---- the rules -------------------------------------------------------------------------------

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

// ---- the tally's owner ---------------------------------------------------------------------

struct DayTally {
    int score = 0, graphgood = 0, graphbad = 0, graphglength = 0, graphblength = 0, bonus = 0;
    int startfloor = 2;
};

enum class ShareKind { MidDay, Report };

// The day's score, the satisfied and dissatisfied counts with their bars' lengths, and the report's
// bonus. The status bar shows what it adds; the report, the challenges and the dump read it.
class Scoring {
  public:
    using Sound = std::function<void(const std::string&)>;
    Scoring(Game& g, const Tuning& tuning, StatusBar& status, Riders& riders, const Visitors& visitors,
            Sound sound)
        : g_(g), tuning_(tuning), status_(status), riders_(riders), visitors_(visitors),
          sound_(std::move(sound)) {}
    Scoring(const Scoring&) = delete;
    Scoring& operator=(const Scoring&) = delete;

    const DayTally& tally() const { return t_; }

    // A fresh tally for a day built from the record's lobby value, on a bonus day or not.
    void begin(int valLobby, bool bonusDay);
    // Credit one rider that leaves the lift at floor (amount, stop total, score, counts, bars, sound).
    void creditRider(int kind, int patience, int floor);
    // One rider more in the satisfied or the dissatisfied count (its bar grows up to 50).
    void count(bool satisfied);
    // Adds to the score and shows it.
    void addToScore(int amount);
    // The report's bonus line as it counts up.
    void setBonus(int bonus) { t_.bonus = bonus; }
    // The end-of-day tally before the report counts up: balance, achievement, leaderboard, and the
    // tower event ends.
    void endOfDay();
    // Share rewards: the mid-day share from the bird (25, 50 with booster 3) into the score, or the
    // report's post (10, 20) into the score, the balance and the lifetime total. Returns the reward.
    int addShareReward(ShareKind k);

  private:
    Game& g_;
    const Tuning& tuning_;
    StatusBar& status_;
    Riders& riders_;
    const Visitors& visitors_;
    Sound sound_;
    DayTally t_;
    int valLobby_ = 1;
    bool bonusDay_ = false;
};

} // namespace hl
