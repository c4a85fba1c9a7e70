// The sixty challenges: the catalogue row by row, the counting rules and their edge cases, and on a
// headless day the daily reset, the celebration in the tower, the report and the step to the next.
#include "app/app.h"
#include "day/challenges.h"
#include "day/day_scene.h"
#include "day/lift.h"
#include "day/panels.h"
#include "day/scoring.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

namespace hl {
namespace {

// ---- the catalogue -------------------------------------------------------------------------

struct Expected {
    int num;
    const char* str1;
    const char* str2;
    int target;
    bool progress, reset;
};

// Every entry as the start panel must show it.
const Expected kCatalogue[kNumChallenges] = {
    {1, "Fetch a total of", "50 Mippozens.", 50, true, false},
    {2, "Get a satisfaction", "rating of 60% or higher.", 60, false, false},
    {3, "Bring 30 Mippozens", "to the ground floor.", 30, true, false},
    {4, "Make sure everybody's", "out by 8:00PM.", 1200, false, true},
    {5, "Make 30 Mippozens", "happy in one round.", 30, false, true},
    {6, "Fetch 30 Mippozens", "in one round.", 30, false, true},
    {7, "Fetch 2 VIPs", "in one round.", 2, false, true},
    {8, "Fetch a total of", "100 Mippozens.", 100, true, false},
    {9, "Unload 3 Mippozens", "on the same floor.", 3, false, true},
    {10, "Fetch 35 Mippozens", "in one round.", 35, false, true},
    {11, "Make sure everybody's", "out by 7:00PM.", 1140, false, true},
    {12, "Make 40 Mippozens", "happy in one round.", 40, false, true},
    {13, "Get a satisfaction", "rating of 70% or higher.", 70, false, false},
    {14, "Fetch 3 VIPs", "in one round.", 3, false, true},
    {15, "Fetch a total of", "150 Mippozens.", 150, true, false},
    {16, "Bring 30 Mippozens", "to the 4th floor.", 30, true, false},
    {17, "Get a satisfaction", "rating of 80% or higher.", 80, false, false},
    {18, "Unload 4 Mippozens", "on the same floor.", 4, false, true},
    {19, "Fetch 40 Mippozens", "in one round.", 40, false, true},
    {20, "Make 50 Mippozens", "happy in one round.", 50, false, true},
    {21, "Bring 35 Mippozens", "to the 2nd floor.", 35, true, false},
    {22, "Fetch a total of", "200 Mippozens.", 200, true, false},
    {23, "Make sure everybody's", "out by 6:00PM.", 1080, false, true},
    {24, "Fit 5 Mippozens", "inside the lift.", 5, false, true},
    {25, "Fetch 4 VIPs", "in one round.", 4, false, true},
    {26, "Get a satisfaction", "rating of 90% or higher.", 90, false, false},
    {27, "Fetch 45 Mippozens", "in one round.", 45, false, true},
    {28, "Bring 40 Mippozens", "to the 3rd floor.", 40, true, false},
    {29, "Unload 5 Mippozens", "on the same floor.", 5, false, true},
    {30, "Bring 45 Mippozens", "to the 5th floor.", 45, true, false},
    {31, "Fit 6 Mippozens", "inside the lift.", 6, false, true},
    {32, "Fit 6 Mippozens inside lift", "without using a booster.", 6, false, true},
    {33, "Fetch a total of", "250 Mippozens.", 250, true, false},
    {34, "Earn 200 Mippo Yens", "in one round.", 200, false, true},
    {35, "Get a satisfaction", "rating of 95% or higher.", 95, false, false},
    {36, "Fit 7 Mippozens", "inside the lift.", 7, false, true},
    {37, "Unload 6 Mippozens", "on the same floor.", 6, false, true},
    {38, "Earn 300 Mippo Yens", "in one round.", 300, false, true},
    {39, "Fetch 50 Mippozens", "in one round.", 50, false, true},
    {40, "Make 55 Mippozens", "happy in one round.", 55, false, true},
    {41, "Earn 400 Mippo Yens", "in one round.", 400, false, true},
    {42, "Fetch a total of", "300 Mippozens.", 300, true, false},
    {43, "Fetch 5 VIPs", "in one round.", 5, false, true},
    {44, "Unload 7 Mippozens", "on the same floor.", 7, false, true},
    {45, "Earn 500 Mippo Yens", "in one round.", 500, false, true},
    {46, "Fetch 55 Mippozens", "in one round.", 55, false, true},
    {47, "Make 60 Mippozens", "happy in one round.", 60, false, true},
    {48, "Bring 50 Mippozens", "to the 6th floor.", 50, true, false},
    {49, "Earn 600 Mippo Yens", "one round.", 600, false, true},
    {50, "Get a satisfaction", "rating of 99% or higher.", 99, false, false},
    {51, "Fetch 60 Mippozens", "in one round.", 60, false, true},
    {52, "Earn 700 Mippo Yens", "in one round.", 700, false, true},
    {53, "Fit 8 Mippozens", "inside the lift.", 8, false, true},
    {54, "Fetch 65 Mippozens", "in one round.", 65, false, true},
    {55, "Get a satisfaction", "rating of 100%.", 100, false, false},
    {56, "Fetch 6 VIPs", "in one round.", 6, false, true},
    {57, "Make 65 Mippozens", "happy in one round.", 65, false, true},
    {58, "Fetch a total of", "350 Mippozens.", 350, true, false},
    {59, "Fetch 70 Mippozens", "in one round.", 70, false, true},
    {60, "Earn 900 Mippo Yens", "in one round.", 900, false, true},
};

TEST(ChallengeCatalogue, EveryEntryHasItsLinesTargetProgressAndReset) {
    ASSERT_EQ(challengeCatalogue().size(), static_cast<size_t>(kNumChallenges));
    for (const Expected& x : kCatalogue) {
        SCOPED_TRACE(x.num);
        const ChallengeEntry* e = challengeEntry(x.num);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->num, x.num);
        EXPECT_EQ(e->str1, x.str1);
        EXPECT_EQ(e->str2, x.str2);
        EXPECT_EQ(e->target, x.target);
        EXPECT_EQ(e->showProgress, x.progress);
        EXPECT_EQ(e->reseteveryRound, x.reset);
        // The start panel: two lines, and the progress line only where the entry shows it.
        StartPanelInput in;
        in.numDays = 5;
        in.challenge.num = x.num;
        in.challenge.ctr = 7;
        in.challenge.limit = e->target;
        in.challenge.str1 = e->str1;
        in.challenge.str2 = e->str2;
        in.challenge.lines = 2;
        in.challenge.showProgress = e->showProgress;
        StartPanelText p = startPanelText(in);
        EXPECT_EQ(p.challengeLines, (std::vector<std::string>{x.str1, x.str2}));
        EXPECT_EQ(p.progress, x.progress ? "7/" + std::to_string(x.target) + " complete" : "");
    }
    EXPECT_EQ(challengeEntry(0), nullptr);
    EXPECT_EQ(challengeEntry(61), nullptr);
    // The floor-delivery entries count the floor their text names.
    for (auto [num, floor] :
         std::vector<std::pair<int, int>>{{3, 2}, {21, 3}, {28, 4}, {16, 5}, {30, 6}, {48, 7}})
        EXPECT_EQ(challengeEntry(num)->floor, floor) << num;
}

// ---- counting ------------------------------------------------------------------------------

DeliveryFacts at(int floor, int kind = 30, int people = 3) {
    DeliveryFacts f;
    f.floor = floor;
    f.kind = kind;
    f.peopleCtr = people;
    return f;
}

TEST(ChallengeCounting, SameFloorNeedsARunOnOneFloor) {
    const ChallengeEntry& e9 = *challengeEntry(9);
    struct Case {
        std::vector<int> floors;
        int completesAt; // 1-based delivery, 0 never
        int highest;
    };
    for (const Case& c : {Case{{4, 4, 5, 5, 5}, 5, 3}, Case{{4, 4, 5, 4}, 0, 2}, Case{{3, 3, 3}, 3, 3},
                          Case{{2, 3, 2, 3, 2, 3}, 0, 1}}) {
        int ctr = 0, last = 0, done = 0, highest = 0;
        for (size_t i = 0; i < c.floors.size() && !done; ++i) {
            if (countDelivery(e9, ctr, last, at(c.floors[i]))) done = static_cast<int>(i) + 1;
            highest = std::max(highest, ctr);
        }
        EXPECT_EQ(done, c.completesAt) << ::testing::PrintToString(c.floors);
        EXPECT_EQ(highest, c.highest) << ::testing::PrintToString(c.floors);
    }
}

TEST(ChallengeCounting, DeliveryKinds) {
    int last = 0;
    // Entry 1 at 49 completes with the next delivery of anyone.
    int ctr = 49;
    EXPECT_TRUE(countDelivery(*challengeEntry(1), ctr, last, at(3, 5)));
    // Entry 3 at 29 waits for a rider for the ground floor; other floors change nothing.
    ctr = 29;
    EXPECT_FALSE(countDelivery(*challengeEntry(3), ctr, last, at(1)));
    EXPECT_FALSE(countDelivery(*challengeEntry(3), ctr, last, at(4)));
    EXPECT_EQ(ctr, 29);
    EXPECT_TRUE(countDelivery(*challengeEntry(3), ctr, last, at(2)));
    // VIP fetch counts VIPs and alien VIPs only.
    ctr = 0;
    for (int kind : {21, 3, 5, 11, 10, 21})
        countDelivery(*challengeEntry(7), ctr, last, at(3, kind));
    EXPECT_EQ(ctr, 1);
    EXPECT_TRUE(countDelivery(*challengeEntry(7), ctr, last, at(3, 20)));
    // Happy: the progress is the satisfied count until it reaches N.
    DeliveryFacts f = at(3);
    f.graphgood = 29;
    ctr = 0;
    EXPECT_FALSE(countDelivery(*challengeEntry(5), ctr, last, f));
    EXPECT_EQ(ctr, 29);
    f.graphgood = 30;
    EXPECT_TRUE(countDelivery(*challengeEntry(5), ctr, last, f));
    // A lift-load entry is never completed by deliveries, however many.
    ctr = 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(countDelivery(*challengeEntry(24), ctr, last, at(3)));
}

TEST(ChallengeCounting, EmptyBuildingKinds) {
    int ctr = 0, last = 0;
    struct Case {
        int num, people, good, bad, score, clock;
        bool completes;
    };
    for (const Case& c : {
             // Entry 2: at least 60 % whenever the building empties, early in the day too.
             Case{2, 0, 3, 2, 0, 500, true},
             Case{2, 1, 3, 2, 0, 500, false},
             Case{2, 0, 59, 41, 0, 500, false},
             // 55 needs every rider satisfied.
             Case{55, 0, 10, 0, 0, 900, true},
             Case{55, 0, 99, 1, 0, 900, false},
             // Clear-out: empty at or before the minute.
             Case{4, 0, 0, 0, 0, 1200, true},
             Case{4, 0, 0, 0, 0, 1201, false},
             Case{23, 2, 0, 0, 0, 700, false},
             // Earnings: the score reached with the building empty.
             Case{34, 0, 0, 0, 200, 900, true},
             Case{34, 1, 0, 0, 250, 900, false},
             Case{34, 0, 0, 0, 199, 900, false},
         }) {
        DeliveryFacts f = at(3, 30, c.people);
        f.graphgood = c.good;
        f.graphbad = c.bad;
        f.score = c.score;
        f.clock = c.clock;
        EXPECT_EQ(countDelivery(*challengeEntry(c.num), ctr, last, f), c.completes)
            << c.num << " people " << c.people << " clock " << c.clock;
    }
}

TEST(ChallengeCounting, LiftLoadAndTheBoosterRule) {
    std::array<int, 5> none{}, one{0, 0, 0, 1, 0};
    EXPECT_FALSE(liftLoadCompletes(*challengeEntry(24), 4, none));
    EXPECT_TRUE(liftLoadCompletes(*challengeEntry(24), 5, none));
    EXPECT_TRUE(liftLoadCompletes(*challengeEntry(24), 5, one));
    EXPECT_TRUE(liftLoadCompletes(*challengeEntry(32), 6, none));
    EXPECT_FALSE(liftLoadCompletes(*challengeEntry(32), 6, one));
    EXPECT_FALSE(liftLoadCompletes(*challengeEntry(32), 10, {0, 1, 0, 0, 0}));
    EXPECT_FALSE(liftLoadCompletes(*challengeEntry(1), 10, none)) << "not a lift-load entry";
    // What is counted at all: normal days from day 2, an open challenge not yet completed.
    EXPECT_TRUE(challengeCounts(false, 2, 1, false));
    EXPECT_FALSE(challengeCounts(false, 1, 1, false));
    EXPECT_FALSE(challengeCounts(true, 5, 24, false));
    EXPECT_FALSE(challengeCounts(false, 5, 61, false));
    EXPECT_FALSE(challengeCounts(false, 5, 24, true));
}

// ---- on a headless day ---------------------------------------------------------------------

struct ChallengeDay : test::GameHarness {
    DayScene* d = nullptr;

    // A day after the lessons with the given values, built under its start panel.
    void buildDay(std::vector<std::pair<std::string, json>> values) {
        startApp();
        for (auto& [k, v] : std::vector<std::pair<std::string, json>>{{"numDays", 5},
                                                                      {"tutorials.intro", 1},
                                                                      {"tutorials.balloons", 1},
                                                                      {"tutorials.destfloor", 1},
                                                                      {"tutorials.firstday", 1},
                                                                      {"tutorials.twitter", 1},
                                                                      {"tutorials.firstKaiju", 1}})
            app->set(k, v);
        for (auto& [k, v] : values)
            app->set(k, v);
        app->gotoScene("game");
        d = dynamic_cast<DayScene*>(app->engine().scene());
        ASSERT_NE(d, nullptr);
        command("arrivals", {"off"});
    }
    void startDay(std::vector<std::pair<std::string, json>> values) {
        buildDay(std::move(values));
        tap("button_play");
        ASSERT_FALSE(d->pause.paused());
    }
    static bool has(const json& list, const std::string& s) {
        return std::find(list.begin(), list.end(), json(s)) != list.end();
    }
};

TEST_F(ChallengeDay, ProgressCarriesOverOrStartsAgainByKind) {
    struct Case {
        int num, ctr, expected;
        const char* progress; // the start panel's progress line, or ""
    };
    for (const Case& c : {Case{1, 49, 49, "49/50 complete"}, Case{3, 12, 12, "12/30 complete"},
                          Case{2, 3, 3, ""}, Case{5, 17, 0, ""}, Case{24, 2, 0, ""}, Case{60, 8, 0, ""}}) {
        SCOPED_TRACE(c.num);
        buildDay({{"challenge.num", c.num}, {"challenge.ctr", c.ctr}});
        EXPECT_EQ(app->state()["progress"]["challenge.ctr"], c.expected);
        EXPECT_TRUE(has(texts(), "CHALLENGE " + std::to_string(c.num) + " of 60"));
        EXPECT_TRUE(has(texts(), challengeEntry(c.num)->str2));
        if (*c.progress) {
            EXPECT_TRUE(has(texts(), c.progress));
        }
    }
}

TEST_F(ChallengeDay, NothingCountsOnDayOneOrAfterTheLast) {
    for (auto [day, num] : std::vector<std::pair<int, int>>{{1, 1}, {7, 61}}) {
        buildDay({{"numDays", day},
                  {"tutorials.intro", day == 1 ? 0 : 1},
                  {"challenge.num", num},
                  {"challenge.ctr", 0}});
        for (int i = 0; i < 60; ++i)
            d->challenges.riderDelivered(3, 30);
        EXPECT_FALSE(d->challenges.completed()) << day;
        EXPECT_EQ(d->g.rec.challenge.ctr, 0) << day;
    }
    EXPECT_TRUE(has(texts(), "All challenges complete."));
}

TEST_F(ChallengeDay, FiveAboardCompletesEntry24AndTheTowerCelebrates) {
    startDay({{"challenge.num", 24}, {"valCapacity", 2}, {"music", 1}, {"sfx", 1}});
    ASSERT_EQ(d->lift.capacity(), 5);
    // Four riders delivered one by one complete nothing.
    for (int i = 0; i < 4; ++i)
        d->challenges.riderDelivered(3, 30);
    EXPECT_FALSE(d->challenges.completed());
    // Five in the lift at once do, at the loading step.
    for (int i = 0; i < 5; ++i)
        spawn(2, 4, 30);
    spawn(2, 3, 31); // a sixth waits for the next trip
    app->wait(500);
    ASSERT_EQ(d->lift.load(), 5);
    EXPECT_TRUE(d->challenges.completed());
    EXPECT_TRUE(d->challenges.evaluated());
    EXPECT_EQ(d->g.rec.challenge.ctr, 0);
    // The next arrival tick starts the celebration; the tower is still, so it begins at the next poll.
    app->afterDump();
    app->wait(2500 + 200);
    ASSERT_TRUE(d->challenges.celebrated());
    ASSERT_TRUE(d->challenges.celebrating());
    ASSERT_NE(d->challenges.celebration().ccText, nullptr);
    json s = app->state();
    EXPECT_TRUE(has(s["sounds"], "sfx_yay"));
    // The queued rider hides its balloon and jumps; floor taps and the pause are ignored; time stands.
    ASSERT_EQ(d->riders.queue(2).size(), 1u);
    const Rider& r = d->riders.queue(2)[0];
    float base = r.figure->y;
    EXPECT_FALSE(r.balloon->visible);
    app->wait(200);
    EXPECT_LE(r.figure->y, base - 3);
    EXPECT_GE(r.figure->y, base - 10);
    app->wait(200);
    EXPECT_EQ(r.figure->y, base);
    EXPECT_FLOAT_EQ(d->challenges.celebration().ccText->x, d->W / 2);
    const int clock = d->clock.minute();
    tap("floor.4");
    EXPECT_TRUE(d->lift.requests().empty());
    tap("statbar");
    EXPECT_FALSE(d->pause.paused());
    // Call 13, 2600 ms after it began, ends it: balloons back, the day moves on, the banner leaves.
    app->wait(1600);
    EXPECT_TRUE(d->challenges.celebrating());
    EXPECT_EQ(d->clock.minute(), clock);
    app->wait(200);
    EXPECT_FALSE(d->challenges.celebrating());
    EXPECT_TRUE(r.balloon->visible);
    EXPECT_EQ(r.figure->y, base);
    ASSERT_NE(d->challenges.celebration().ccText, nullptr);
    app->wait(300);
    EXPECT_EQ(d->challenges.celebration().ccText, nullptr);
    EXPECT_GT(d->clock.minute(), clock);
    // Once a day only.
    app->wait(5000);
    EXPECT_FALSE(d->challenges.celebrating());
}

TEST_F(ChallengeDay, ReportPaysTheBonusAndOpensTheNextChallenge) {
    for (int num : {24, 60}) {
        SCOPED_TRACE(num);
        startDay({{"challenge.num", num}, {"valCapacity", 5}});
        d->challenges.complete(); // completed today, as by the rules above
        // The last rider leaves after closing time: the day ends with its report.
        spawn(2, 3, 30);
        d->clock.jumpTo(1100);
        app->wait(500);
        d->lift.floorTapped(3);
        app->wait(1000 + 900);
        ASSERT_EQ(d->panels.kind(), "report");
        app->wait(600 + 50 * 20);
        EXPECT_TRUE(has(texts(), "Challenge complete!"));
        ASSERT_TRUE(d->panels.reportReady());
        EXPECT_GE(d->scoring.tally().bonus, 41) << "one satisfied rider: the high band";
        EXPECT_EQ(d->g.rec.challenge.num, num + 1);
        tap("button_close");
        EXPECT_EQ(app->state()["saved"]["challenge.num"], num + 1);
    }
    // After the sixtieth: nothing more to do, and the start panel says so.
    buildDay({{"challenge.num", 61}});
    EXPECT_TRUE(has(texts(), "All challenges complete."));
    d->challenges.advance();
    EXPECT_EQ(d->g.rec.challenge.num, 61);
}

} // namespace
} // namespace hl
