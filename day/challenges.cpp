// Challenge counting, the celebration in the tower, and the step to the next challenge.
#include "day/challenges.h"

#include "day/day_scene.h"
#include "day/lift.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "day/sky_visitors.h"
#include "model/progress.h"

namespace hl {

// The component's own state, reached only from this file.
struct ChallengesAccess {
    static Celebration& celebration(DayScene& d) { return d.challenges.celebration_; }
    static int& lastFloor(DayScene& d) { return d.challenges.lastFloor_; }
    static bool& dancing(DayScene& d) { return d.challenges.dancing_; }
    static std::vector<std::vector<float>>& heights(DayScene& d) { return d.challenges.heights_; }
};

namespace {

Celebration& celebrationOf(DayScene& d) {
    return ChallengesAccess::celebration(d);
}

// Gate for both riderDelivered() and liftLoaded(). Once complete() has set evaluated_, it is false
// and neither counts further.
bool counting(const DayScene& d) {
    return d.dayTheme == 0 &&
           challengeCounts(d.bonusDay, d.g.rec.numDays, d.g.rec.challenge.num, d.challenges.evaluated());
}

// ---- the celebration -----------------------------------------------------------------------

constexpr int kPollMs = 200, kJumpMs = 200, kJumpCalls = 13, kBannerMs = 300;

// Pause and resume pass the same tests, so with music off, no audio service or a negative channel
// both do nothing.
void musicPause(DayScene& d, bool pause) {
    Game& g = d.g;
    if (g.rec.music != 1 || !g.svc.audio || g.run.availableChannel < 0) return;
    if (pause)
        g.svc.audio->pause(g.run.availableChannel);
    else
        g.svc.audio->resume(g.run.availableChannel);
}

// Reached from the last jumpTick(). It stops the jumps first, so no later tick moves the figures
// off their restored heights.
void endCelebration(DayScene& d) {
    auto& heights = ChallengesAccess::heights(d);
    d.eng.cancel(celebrationOf(d).jump);
    ChallengesAccess::dancing(d) = false;
    if (Image* banner = celebrationOf(d).ccText) {
        Tween out;
        // Half a width past the right edge takes the centred banner fully out of view; it came in
        // from the mirrored spot on the left.
        out.x = d.W + banner->width() / 2;
        out.time = kBannerMs;
        out.onComplete = [&d](Node& n) {
            // The pointer is cleared only if it still names this node, so a banner put up since is
            // not forgotten.
            if (celebrationOf(d).ccText == &n) celebrationOf(d).ccText = nullptr;
            n.remove();
        };
        d.eng.to(*banner, out);
    }
    // Everyone back in place, balloons up again.
    d.riders.moveQueued([&heights](size_t f, size_t i, Node& figure) {
        // Heights are matched by floor and place. A place beyond the snapshot taken in
        // beginDance() has no stored height, so its figure stays where it is.
        if (f < heights.size() && i < heights[f].size()) figure.y = heights[f][i];
    });
    d.riders.showBalloons(true);
    // Cleared before the test for an ended day, so celebrating() turns false on either path.
    celebrationOf(d).active = false;
    // A day that ended meanwhile keeps its report; nothing of the day moves again.
    if (d.clock.ended()) return;
    musicPause(d, false);
    // With a panel open the billboard stays frozen here.
    if (!d.panelOpen()) d.tower.thawBillboard(true);
    d.clock.holdTimers(false);
    d.sky.holdFlyer(false);
}

// Ticks 1 to 12 move the riders, up on odd ticks and back to base on even ones; tick 13 ends the
// dance. At 200 ms a tick that is about 2.6 seconds.
void jumpTick(DayScene& d) {
    auto& heights = ChallengesAccess::heights(d);
    celebrationOf(d).jumpCtr += 1;
    if (celebrationOf(d).jumpCtr >= kJumpCalls) {
        endCelebration(d);
        return;
    }
    celebrationOf(d).jumpUp = celebrationOf(d).jumpCtr % 2 == 1;
    d.riders.moveQueued([&](size_t f, size_t i, Node& figure) {
        if (f >= heights.size() || i >= heights[f].size()) return;
        float base = heights[f][i];
        // Each jump is measured from the stored base, not from the current y, so the random
        // offsets never add up. Smaller y is higher on the screen.
        figure.y = celebrationOf(d).jumpUp ? base - static_cast<float>(d.rnd(3, 10)) : base;
    });
}

// Holds the day's moving parts and then starts the jump timer. What is frozen, held or paused here
// is released in endCelebration(), so a new hold needs its release there.
void beginDance(DayScene& d) {
    auto& heights = ChallengesAccess::heights(d);
    Engine& eng = d.eng;
    ChallengesAccess::dancing(d) = true;
    d.tower.freezeBillboard(true);
    d.clock.holdTimers(true);
    d.sky.holdFlyer(true);
    musicPause(d, true);
    d.playSfx("sfx_yay");

    if (celebrationOf(d).ccText) celebrationOf(d).ccText->remove();
    Image* banner = eng.newImageRectNoDimensions(d.layers[Layer::Celebration], "art/ccbanner.png");
    banner->x = -banner->width() / 2;
    banner->y = d.H / 2 - 100;
    celebrationOf(d).ccText = banner;
    Tween in;
    in.x = d.W / 2;
    in.time = kBannerMs;
    eng.to(*banner, in);
    d.cues.sync(); // no badges during the celebration

    d.riders.showBalloons(false);
    // The snapshot must be taken before the first jump, while the figures still stand at rest.
    // Floors count from 1, so entry 0 stays empty.
    heights.assign(d.riders.floors(), {});
    // A rider without a figure still gets an entry, 0, so that the index in heights stays equal to
    // the place in the queue.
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
bool towerStill(const DayScene& d) {
    return d.riders.doneWalking() && !d.riders.walker().figure && d.lift.doneMoving() &&
           d.lift.doneLoading() && !d.sky.ship().active && !d.pause.paused() && !d.pause.lesson() &&
           !d.card.up() && !d.panelOpen();
}

// Repeats until the tower is still or the day ends. The end is tested first, so a challenge
// completed too late gets no dance, and the poll is cancelled before beginDance() so that the
// dance starts once.
void pollTick(DayScene& d) {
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

// ctr and lastFloor are the caller's stored values and may change even when the result is false;
// they carry the progress from one delivery to the next.
bool countDelivery(const ChallengeEntry& e, int& ctr, int& lastFloor, const DeliveryFacts& f) {
    const bool empty = f.peopleCtr == 0;
    const int n = e.target;
    switch (e.kind) {
    case ChallengeKind::TotalFetch:
    case ChallengeKind::DailyFetch:
        ctr += 1;
        return ctr >= n;
    case ChallengeKind::Satisfaction:
        // Judged only by the delivery that empties the building, as are ClearOut and Earnings; a
        // good figure earlier does not complete the challenge.
        return empty && rating(f.graphgood, f.graphbad) >= n;
    case ChallengeKind::FloorDelivery:
        // Deliveries to other floors leave ctr alone, so they may come in between, unlike in
        // SameFloor.
        if (f.floor != e.floor) return false;
        ctr += 1;
        return ctr >= n;
    case ChallengeKind::ClearOut:
        return empty && f.clock <= n;
    case ChallengeKind::Happy:
        // Here ctr mirrors graphgood instead of counting deliveries, so it can also go down.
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
        // A zero ctr begins a run whatever lastFloor holds. A different floor restarts the run at
        // 1, since this delivery belongs to it: with target 3, floors 4, 4, 7, 7, 7 give ctr 1, 2,
        // 1, 2, 3, and the last one completes.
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
    // A single nonzero flag among 1 to 4 is enough to refuse a full load; slot 0 is not looked at.
    if (e.withoutBooster)
        for (int k = 1; k <= 4; ++k)
            if (boosters[static_cast<size_t>(k)] != 0) return false;
    return true;
}

// The record's num stays as it is until advance(); only its count is zeroed, so the next challenge
// does not inherit it.
void Challenges::complete() {
    evaluated_ = true;
    d_.g.rec.challenge.ctr = 0;
    completed_ = true;
}

void Challenges::setup() {
    DayScene& d = d_;
    ChallengeRecord& c = d.g.rec.challenge;
    // Reset ahead of the early returns, so a first day or a num without an entry shows no progress
    // and carries no old result.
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
    DayScene& d = d_;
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
    // The facts are read after the rider has left the building's count, so the last delivery sees
    // peopleCtr 0.
    if (countDelivery(*e, d.g.rec.challenge.ctr, ChallengesAccess::lastFloor(d), f)) complete();
}

void Challenges::liftLoaded(int passengers, bool&) {
    DayScene& d = d_;
    if (!counting(d)) return;
    const ChallengeEntry* e = challengeEntry(d.g.rec.challenge.num);
    if (e && liftLoadCompletes(*e, passengers, d.g.rec.boosters)) complete();
}

void Challenges::arrivalDue() {
    DayScene& d = d_;
    // ccDone_ is not yet set at this point, so a later arrival tries again.
    if (d.sky.ship().active && d.sky.ship().state == 2) return;
    if (ccDone_ || !completed_ || d.clock.ended()) return;
    ccDone_ = true;
    // Active from here on, though the dance may have to wait several polls for the tower to be
    // still.
    celebration_.active = true;
    celebrationOf(d).poll = d.eng.timer(
        kPollMs, [&d]() { pollTick(d); }, 0);
}

void Challenges::advance() {
    DayScene& d = d_;
    if (!completed_) return;
    ChallengeRecord& c = d.g.rec.challenge;
    // After the last challenge num stops at kNumChallenges + 1, which challengeCounts() rejects,
    // so nothing more is counted.
    if (c.num <= kNumChallenges) c.num += 1;
}

} // namespace hl
