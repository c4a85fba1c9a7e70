// Players for long runs against the game in this process: a sensible player that plays day after
// day (the soak run) and a monkey that touches anything anywhere (the monkey run). Both check the
// game's invariants after every step they take.
#pragma once

#include "app/app.h"

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace hl::test {

// The eight scenes of the game.
bool isGameScene(const std::string& name);

// Checks the game's invariants; the first one broken is kept with the step it broke at.
class Invariants {
  public:
    // Call after every step. Returns false once something was broken.
    bool check(App& app, const std::string& step);
    const std::string& failure() const { return failure_; }
    int daysStarted() const { return daysStarted_; }

  private:
    bool fail(const std::string& what, const std::string& step);
    std::string failure_;
    std::string lastScene_;
    const void* lastDay_ = nullptr;
    int ownedAtWorkshop_ = -1;
    int daysStarted_ = 0;
};

// Taps the centre of a visible touchable; false when there is none of that name on screen.
bool tapNamed(App& app, const std::string& name);
void tapAt(App& app, float x, float y);
void dragFromTo(App& app, float x1, float y1, float x2, float y2, double ms);

// The sensible player: steers the lift to the longest waits and delivers its riders, spends skill
// points, arms boosters, buys floors, units and lobby levels, places units, plays the minigame.
class Bot {
  public:
    explicit Bot(App& app, unsigned seed = 1) : app_(app), rng_(seed) {}
    // One decision and the time it takes (a few hundred ms of game time at most).
    void step();
    int daysPlayed() const { return daysPlayed_; }
    Invariants& invariants() { return inv_; }
    // Times each scene was entered.
    const std::map<std::string, int>& visits() const { return visits_; }

  private:
    void playDay();
    void workshop();
    void shop();
    void planner();
    void minigame();
    bool answerAlert();
    bool dismissCards();
    App& app_;
    std::mt19937 rng_;
    Invariants inv_;
    std::map<std::string, int> visits_;
    std::string scene_;
    int sceneSteps_ = 0;
    int daysPlayed_ = 0;
    int shopRow_ = 0;
    int shopDay_ = -1;
    int dir_ = 1; // the lift's sweep: 1 up, -1 down
    bool shopped_ = false, placed_ = false, played_ = false, boosted_ = false, drawn_ = false;
};

// The monkey: seeded random taps on touchables and anywhere, drags, waits from nothing to 8 s,
// alerts answered at once or late, suspend and resume, jumps to any scene (and to the one it has
// seen least, so that every scene gets its share), and days that open with a prompt (day 10's
// rating prompt over the house advert, the end-game message, days of any number).
class Monkey {
  public:
    explicit Monkey(App& app, unsigned seed) : app_(app), rng_(seed) {}
    void event();
    uint64_t events() const { return events_; }
    Invariants& invariants() { return inv_; }
    const std::map<std::string, int>& visits() const { return visits_; }
    // The highest day number the record reached.
    int maxDay() const { return maxDay_; }
    // The last events, oldest first (to retrace a failure).
    std::vector<std::string> recent() const;

  private:
    std::string promptDay();
    App& app_;
    std::mt19937 rng_;
    Invariants inv_;
    uint64_t events_ = 0;
    std::map<std::string, int> visits_;
    std::string scene_;
    int sceneEvents_ = 0;
    int maxDay_ = 0;
    std::deque<std::string> recent_;
};

} // namespace hl::test
