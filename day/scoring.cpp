#include "day/scoring.h"

#include "day/challenges.h"
#include "day/day_scene.h"
#include "day/panels.h"
#include "game/game_service_calls.h"
#include "model/progress.h"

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
    if (furious) a = 0;
    if (isRelative(kind)) a += 10;
    if (isCaseKind(kind)) a = caseSolved ? 20 : 0;
    a += valLobby - 1;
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
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + "%";
}

Band ratingBand(double r) {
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

void creditRider(DayScene& d, int kind, int patience, int floor) {
    const ProgressRecord& rec = d.g.rec;
    int T = d.tuning.T;
    int a = fareAmount(kind, patience, T, d.visitors.caseSolved(), d.fixed.valLobby, d.bonusDay,
                       rec.boosters[3] == 1);
    d.riders.addToStop(floor, a);
    d.tally.score += a;
    bool sat = satisfied(patience, T);
    if (sat) {
        d.tally.graphgood += 1;
        d.tally.graphglength = std::min(50, d.tally.graphglength + 1);
    } else {
        d.tally.graphbad += 1;
        d.tally.graphblength = std::min(50, d.tally.graphblength + 1);
    }
    d.status.showCounters(d.tally);
    if (sat) {
        if (kind == 64)
            d.playSfx("sfx_santa");
        else if (kind == 71)
            d.playSfx("sfx_robot");
        else if (kind == 57)
            d.playSfx("sfx_hallow");
        else if (isVIP(kind))
            d.playSfx("sfx_vip");
    }
}

void riderArrived(DayScene& d, int floor, int kind, float x, float y) {
    if (d.peopleCtr > 0) {
        d.peopleCtr -= 1;
        d.status.showScore(d.tally.score);
    }
    bool lastWalker = floor >= 0 && floor < d.riders.floors() && d.riders.walkers(floor).empty();
    int total = d.riders.stopTotal(floor);
    if (lastWalker && !d.status.fareRising() && total > 0) {
        d.playSfx("sfx_earnXP");
        d.status.riseFare(total, x, y);
    }
    d.events.emit(&DayEvents::riderDelivered, floor, kind);
    d.panels.checkEndOfDay();
}

void endOfDayTally(DayScene& d) {
    Game& g = d.g;
    g.rec.curXP += d.tally.score;
    g.rec.netWorth += d.tally.score;
    if (d.tally.score >= 1000 && g.run.loggedIntoGC) unlockAchievement(g, "XW7", 100);
    // Posted before the challenge bonus is added.
    if (g.run.loggedIntoGC) postScore(g);
    if (!d.bonusDay) g.rec.event.status = 0;
}

int addShareReward(DayScene& d, ShareKind k) {
    bool doubled = d.g.rec.boosters[3] == 1;
    int reward = k == ShareKind::MidDay ? (doubled ? 50 : 25) : (doubled ? 20 : 10);
    d.tally.score += reward;
    d.status.showScore(d.tally.score);
    if (k == ShareKind::Report) {
        d.g.rec.curXP += reward;
        d.g.rec.netWorth += reward;
    }
    return reward;
}

} // namespace hl
