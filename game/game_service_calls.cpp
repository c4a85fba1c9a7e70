#include "game/game_service_calls.h"

#include <cmath>

namespace hl {

namespace {

bool serviceUsable(const Game& g) {
    return g.run.loggedIntoGC && !g.run.amazonBuild && g.svc.gameService;
}

} // namespace

double cachedAchievement(const RunValues& run, const std::string& id) {
    for (const auto& [key, percent] : run.achievements)
        if (key == id) return percent;
    return -1;
}

void loadAchievements(Game& g) {
    if (!serviceUsable(g)) return;
    RunValues* run = &g.run;
    g.svc.gameService->loadAchievements([run](const std::vector<std::pair<std::string, double>>& reply) {
        for (const auto& [id, percent] : reply) {
            bool found = false;
            for (auto& entry : run->achievements)
                if (entry.first == id) {
                    entry.second = percent;
                    found = true;
                }
            if (!found) run->achievements.emplace_back(id, percent);
        }
    });
}

void signIn(Game& g) {
    if (g.run.amazonBuild || !g.svc.gameService) return;
    Game* game = &g;
    g.svc.gameService->init([game](bool withData) {
        game->run.loggedIntoGC = withData;
        // The local service has no separate user-initiated login or player request; on every
        // platform the achievements are loaded once signed in.
        if (withData) loadAchievements(*game);
    });
}

bool unlockAchievement(Game& g, const std::string& id, double percent) {
    if (!serviceUsable(g)) return false;
    bool complete = cachedAchievement(g.run, id) >= 100;
    if (!complete) g.svc.gameService->unlockAchievement(id, percent);
    loadAchievements(g);
    return complete;
}

void postScore(Game& g) {
    if (!serviceUsable(g)) return;
    double v = g.rec.netWorth;
    if (!std::isfinite(v) || v < 0) v = 0;
    g.svc.gameService->submitScore(kLeaderboardId, static_cast<int64_t>(v));
}

void showLeaderboard(Game& g) {
    if (!serviceUsable(g)) return;
    // iOS opens the board on the last week; Android the service's own view of every score.
    g.svc.gameService->showLeaderboard(kLeaderboardId, g.run.whichPlatform == "Android" ? "All" : "Week");
}

} // namespace hl
