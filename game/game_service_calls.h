// The game's calls to the platform's game service: sign-in, achievements, the weekly leaderboard.
// Every call is skipped without a message while the player is not signed in (loggedIntoGC false).
#pragma once

#include "game/game.h"

#include <string>

namespace hl {

// The leaderboard every day's money total is posted to.
inline constexpr const char* kLeaderboardId = "XWLB1";

// Initialises the service named by gameService (at start and on every resume). A reply with data
// signs in and loads the achievements into the cache; one without signs out. Skipped under the
// amazonBuild flag.
void signIn(Game& g);
// Asks the service for the achievements and overwrites the cache entry by entry with the reply.
void loadAchievements(Game& g);
// Unlocks id at percent unless the cache already holds it at 100; reloads the cache either way.
// Returns whether the achievement was already complete (false while not signed in).
bool unlockAchievement(Game& g, const std::string& id, double percent = 100);
// Posts netWorth as the player's score (end of every day, bonus days included).
void postScore(Game& g);
// Opens the leaderboard view: the last week on iOS, the service's general view on Android.
void showLeaderboard(Game& g);

// The cached percent of an achievement, or -1 when the cache does not hold it.
double cachedAchievement(const RunValues& run, const std::string& id);

} // namespace hl
