/*
 * Turns each delivered rider into a fare and keeps the day's running tally. The free functions
 * hold the rules and touch no shared state; creditRider() feeds the fare rule from tuning,
 * visitors and the booster, then passes the result to the stop totals and the status bar. begin()
 * must run before a day's first credit, and endOfDay() once per day, since it adds the whole score
 * to the record.
 */
#include "day/scoring.h"

#include "day/riders.h"
#include "day/status_bar.h"
#include "day/visitors.h"
#include "game/game.h"
#include "game/game_service_calls.h"
#include "model/progress.h"
#include "model/tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hl {

int fareAmount(int kind, int patience, int T, bool caseSolved, int valLobby, bool bonusDay, bool booster3) {
    bool sat = patience <= T;
    bool furious = patience > 2 * T;
    int a = sat ? 2 : 1;
    if (isVIP(kind)) {
        if (sat)
            a += 4 + (isAlienVIP(kind) ? 14 : 0);
        else
            a += 2 + (isAlienVIP(kind) ? 7 : 0);
    }
    // Wipes only the base and VIP money: a furious relative still gets the 10 added next.
    if (furious) a = 0;
    if (isRelative(kind)) a += 10;
    if (isCaseKind(kind)) a = caseSolved ? 20 : 0;
    a += valLobby - 1;
    // Multiplies last, and a bonus day shuts out the booster: a satisfied ordinary rider with
    // valLobby 3 earns (2 + 2) x 3 = 12, not 24.
    if (bonusDay)
        a *= 3;
    else if (booster3)
        a *= 2;
    return a;
}

double rating(int good, int bad) {
    if (good + bad == 0) return 0;
    return 100.0 * good / (good + bad);
}

double roundedRating(double r) {
    return std::round(r * 100) / 100;
}

std::string ratingText(double r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", roundedRating(r));
    std::string s = buf;
    // Two decimals are always printed, so trimming stops at the point: "100.00" becomes "100." and
    // then "100", never "1".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + "%";
}

Band ratingBand(double r) {
    // 29.996 rounds to 30 and so counts as Middle, in line with what ratingText() prints.
    double x = roundedRating(r);
    if (x < 30) return Band::Low;
    if (x < 70) return Band::Middle;
    return Band::High;
}

void bonusRange(Band b, int* lo, int* hi) {
    switch (b) {
    case Band::Low:
        *lo = 11, *hi = 20;
        break;
    case Band::Middle:
        *lo = 21, *hi = 30;
        break;
    case Band::High:
        *lo = 41, *hi = 50;
        break;
    }
}

void Scoring::begin(int valLobby, bool bonusDay) {
    t_ = DayTally{};
    valLobby_ = valLobby;
    bonusDay_ = bonusDay;
}

void Scoring::creditRider(int kind, int patience, int floor) {
    int T = tuning_.T;
    int a =
        fareAmount(kind, patience, T, visitors_.caseSolved(), valLobby_, bonusDay_, g_.rec.boosters[3] == 1);
    riders_.addToStop(floor, a);
    t_.score += a;
    bool sat = satisfied(patience, T);
    count(sat);
    if (sat) {
        if (kind == 64)
            sound_("sfx_santa");
        else if (kind == 71)
            sound_("sfx_robot");
        else if (kind == 57)
            sound_("sfx_hallow");
        else if (isVIP(kind))
            sound_("sfx_vip");
    }
}

void Scoring::count(bool sat) {
    if (sat) {
        t_.graphgood += 1;
        // Only the bar's length is capped; graphgood keeps counting past 50.
        t_.graphglength = std::min(50, t_.graphglength + 1);
    } else {
        t_.graphbad += 1;
        t_.graphblength = std::min(50, t_.graphblength + 1);
    }
    status_.showCounters(t_);
}

void Scoring::addToScore(int amount) {
    t_.score += amount;
    status_.showScore(t_.score);
}

void Scoring::endOfDay() {
    Game& g = g_;
    g.rec.curXP += t_.score;
    g.rec.netWorth += t_.score;
    if (t_.score >= 1000 && g.run.loggedIntoGC) unlockAchievement(g, "XW7", 100);
    // Posted before the challenge bonus is added.
    if (g.run.loggedIntoGC) postScore(g);
    if (!bonusDay_) g.rec.event.status = 0;
}

int Scoring::addShareReward(ShareKind k) {
    bool doubled = g_.rec.boosters[3] == 1;
    int reward = k == ShareKind::MidDay ? (doubled ? 50 : 25) : (doubled ? 20 : 10);
    addToScore(reward);
    // A mid-day share reaches the record through endOfDay(); the report's share comes after that
    // sum, so it is added directly.
    if (k == ShareKind::Report) {
        g_.rec.curXP += reward;
        g_.rec.netWorth += reward;
    }
    return reward;
}

} // namespace hl
