// Challenge counting, the celebration in the tower, and the step to the next challenge.
#include "day/challenges.h"

#include "day/card.h"
#include "day/clock.h"
#include "day/cues.h"
#include "day/lift.h"
#include "day/panels.h"
#include "day/pause.h"
#include "day/riders.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "day/shared_random.h"
#include "day/sky_visitors.h"
#include "model/progress.h"

namespace hl {

using Day = Challenges::Day;

// The component's own state, reached only from this file.
struct ChallengesAccess {
    static Celebration& celebration(Challenges& c) { return c.celebration_; }
    static int& lastFloor(Challenges& c) { return c.lastFloor_; }
    static bool& dancing(Challenges& c) { return c.dancing_; }
    static std::vector<std::vector<float>>& heights(Challenges& c) { return c.heights_; }
};

namespace {

Celebration& celebrationOf(Day& d) {
    return ChallengesAccess::celebration(d.challenges);
}

bool counting(const Day& d) {
    return d.facts.dayTheme == 0 && challengeCounts(d.facts.bonusDay, d.g.rec.numDays, d.g.rec.challenge.num,
                                                    d.challenges.evaluated());
}

// ---- the celebration -----------------------------------------------------------------------

constexpr int kPollMs = 200, kJumpMs = 200, kJumpCalls = 13, kBannerMs = 300;

void musicPause(Day& d, bool pause) {
    Game& g = d.g;
    if (g.rec.music != 1 || !g.svc.audio || g.run.availableChannel < 0) return;
    if (pause)
        g.svc.audio->pause(g.run.availableChannel);
    else
        g.svc.audio->resume(g.run.availableChannel);
}

void endCelebration(Day& d) {
    auto& heights = ChallengesAccess::heights(d.challenges);
    d.eng.cancel(celebrationOf(d).jump);
    ChallengesAccess::dancing(d.challenges) = false;
    if (Image* banner = celebrationOf(d).ccText) {
        Tween out;
        out.x = d.facts.W + banner->width() / 2;
        out.time = kBannerMs;
        out.onComplete = [&d](Node& n) {
            if (celebrationOf(d).ccText == &n) celebrationOf(d).ccText = nullptr;
            n.remove();
        };
        d.eng.to(*banner, out);
    }
    // Everyone back in place, balloons up again.
    d.riders.moveQueued([&heights](size_t f, size_t i, Node& figure) {
        if (f < heights.size() && i < heights[f].size()) figure.y = heights[f][i];
    });
    d.riders.showBalloons(true);
    celebrationOf(d).active = false;
    // A day that ended meanwhile keeps its report; nothing of the day moves again.
    if (d.clock.ended()) return;
    musicPause(d, false);
    if (!d.panels.open()) d.tower.thawBillboard(true);
    d.clock.holdTimers(false);
    d.sky.holdFlyer(false);
}

void jumpTick(Day& d) {
    auto& heights = ChallengesAccess::heights(d.challenges);
    celebrationOf(d).jumpCtr += 1;
    if (celebrationOf(d).jumpCtr >= kJumpCalls) {
        endCelebration(d);
        return;
    }
    celebrationOf(d).jumpUp = celebrationOf(d).jumpCtr % 2 == 1;
    d.riders.moveQueued([&](size_t f, size_t i, Node& figure) {
        if (f >= heights.size() || i >= heights[f].size()) return;
        float base = heights[f][i];
        figure.y = celebrationOf(d).jumpUp ? base - static_cast<float>(sharedDraw(d.g, 3, 10)) : base;
    });
}

void beginDance(Day& d) {
    auto& heights = ChallengesAccess::heights(d.challenges);
    Engine& eng = d.eng;
    ChallengesAccess::dancing(d.challenges) = true;
    d.tower.freezeBillboard(true);
    d.clock.holdTimers(true);
    d.sky.holdFlyer(true);
    musicPause(d, true);
    d.sound.play("sfx_yay");

    if (celebrationOf(d).ccText) celebrationOf(d).ccText->remove();
    Image* banner = eng.newImageRectNoDimensions(d.layers[Layer::Celebration], "art/ccbanner.png");
    banner->x = -banner->width() / 2;
    banner->y = d.facts.H / 2 - 100;
    celebrationOf(d).ccText = banner;
    Tween in;
    in.x = d.facts.W / 2;
    in.time = kBannerMs;
    eng.to(*banner, in);
    d.cues.sync(); // no badges during the celebration

    d.riders.showBalloons(false);
    heights.assign(d.riders.floors(), {});
    for (int f = 1; f < d.riders.floors(); ++f)
        for (const Rider& r : d.riders.queue(f))
            heights[f].push_back(r.figure ? r.figure->y : 0);
    celebrationOf(d).jumpCtr = 0;
    celebrationOf(d).jumpUp = false;
    celebrationOf(d).jump = eng.timer(
        kJumpMs, [&d]() { jumpTick(d); }, 0);
}

// The tower must be still: nobody walking in, the lift standing with its loading done, no alien
// ship about, and no card, panel or pause in the way.
bool towerStill(const Day& d) {
    return d.riders.doneWalking() && !d.riders.walker().figure && d.lift.doneMoving() &&
           d.lift.doneLoading() && !d.sky.ship().active && !d.pause.paused() && !d.pause.lesson() &&
           !d.card.up() && !d.panels.open();
}

void pollTick(Day& d) {
    if (d.clock.ended()) {
        d.eng.cancel(celebrationOf(d).poll);
        celebrationOf(d).active = false;
        return;
    }
    if (!towerStill(d)) return;
    d.eng.cancel(celebrationOf(d).poll);
    beginDance(d);
}

} // namespace

bool challengeCounts(bool bonusDay, int numDays, int num, bool evaluated) {
    return !bonusDay && numDays >= 2 && num >= 1 && num <= kNumChallenges && !evaluated;
}

bool countDelivery(const ChallengeEntry& e, int& ctr, int& lastFloor, const DeliveryFacts& f) {
    const bool empty = f.peopleCtr == 0;
    const int n = e.target;
    switch (e.kind) {
    case ChallengeKind::TotalFetch:
    case ChallengeKind::DailyFetch:
        ctr += 1;
        return ctr >= n;
    case ChallengeKind::Satisfaction:
        return empty && rating(f.graphgood, f.graphbad) >= n;
    case ChallengeKind::FloorDelivery:
        if (f.floor != e.floor) return false;
        ctr += 1;
        return ctr >= n;
    case ChallengeKind::ClearOut:
        return empty && f.clock <= n;
    case ChallengeKind::Happy:
        if (f.graphgood < n) {
            ctr = f.graphgood;
            return false;
        }
        return true;
    case ChallengeKind::VIPFetch:
        if (!isVIP(f.kind)) return false;
        ctr += 1;
        return ctr >= n;
    case ChallengeKind::SameFloor:
        if (ctr == 0) lastFloor = f.floor;
        if (f.floor != lastFloor) ctr = 0;
        ctr += 1;
        lastFloor = f.floor;
        return ctr >= n;
    case ChallengeKind::LiftLoad:
        return false; // counted at the loading steps
    case ChallengeKind::Earnings:
        return empty && f.score >= n;
    }
    return false;
}

bool liftLoadCompletes(const ChallengeEntry& e, int passengers, const std::array<int, 5>& boosters) {
    if (e.kind != ChallengeKind::LiftLoad || passengers < e.target) return false;
    if (e.withoutBooster)
        for (int k = 1; k <= 4; ++k)
            if (boosters[static_cast<size_t>(k)] != 0) return false;
    return true;
}

void Challenges::complete() {
    evaluated_ = true;
    d_.g.rec.challenge.ctr = 0;
    completed_ = true;
}

void Challenges::setup() {
    Day& d = d_;
    ChallengeRecord& c = d.g.rec.challenge;
    c.showProgress = false;
    evaluated_ = false;
    completed_ = false;
    lastFloor_ = 0;
    if (d.g.rec.numDays < 2) return;
    const ChallengeEntry* e = challengeEntry(c.num);
    if (!e) return;
    c.limit = e->target;
    c.str1 = e->str1;
    c.str2 = e->str2;
    c.lines = 2;
    c.showProgress = e->showProgress;
    c.reseteveryRound = e->reseteveryRound;
}

void Challenges::riderDelivered(int floor, int kind) {
    Day& d = d_;
    if (!counting(d)) return;
    const ChallengeEntry* e = challengeEntry(d.g.rec.challenge.num);
    if (!e) return;
    DeliveryFacts f;
    f.floor = floor;
    f.kind = kind;
    f.peopleCtr = d.riders.people();
    f.graphgood = d.scoring.tally().graphgood;
    f.graphbad = d.scoring.tally().graphbad;
    f.score = d.scoring.tally().score;
    f.clock = d.clock.minute();
    if (countDelivery(*e, d.g.rec.challenge.ctr, ChallengesAccess::lastFloor(d.challenges), f)) complete();
}

void Challenges::liftLoaded(int passengers, bool&) {
    Day& d = d_;
    if (!counting(d)) return;
    const ChallengeEntry* e = challengeEntry(d.g.rec.challenge.num);
    if (e && liftLoadCompletes(*e, passengers, d.g.rec.boosters)) complete();
}

void Challenges::arrivalDue() {
    Day& d = d_;
    if (d.sky.ship().active && d.sky.ship().state == 2) return;
    if (ccDone_ || !completed_ || d.clock.ended()) return;
    ccDone_ = true;
    celebration_.active = true;
    celebrationOf(d).poll = d.eng.timer(
        kPollMs, [&d]() { pollTick(d); }, 0);
}

void Challenges::advance() {
    Day& d = d_;
    if (!completed_) return;
    ChallengeRecord& c = d.g.rec.challenge;
    if (c.num <= kNumChallenges) c.num += 1;
}

} // namespace hl
