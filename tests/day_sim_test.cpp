// The day scene on the headless backend: the lift's request memory and loading, the passenger
// list, relatives aboard, a departure across a pause, and a whole day's speed.
#include "app/app.h"
#include "day/clock.h"
#include "day/day_scene.h"
#include "day/lift.h"
#include "day/panels.h"
#include "day/riders.h"
#include "day/scoring.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

using nlohmann::json;

namespace hl {
namespace {

struct DaySim : test::GameHarness {
    DayScene* d = nullptr;

    // A day after the lessons (day 2, no cards), with the given record values, started and with
    // arrivals off so the test places every rider itself.
    void startDay(std::vector<std::pair<std::string, json>> values = {}) {
        startApp();
        for (auto& [k, v] : std::vector<std::pair<std::string, json>>{{"numDays", 2},
                                                                      {"tutorials.intro", 1},
                                                                      {"tutorials.balloons", 1},
                                                                      {"tutorials.destfloor", 1},
                                                                      {"tutorials.firstday", 1},
                                                                      {"tutorials.twitter", 1}})
            app->set(k, v);
        for (auto& [k, v] : values)
            app->set(k, v);
        app->gotoScene("game");
        d = dynamic_cast<DayScene*>(app->engine().scene());
        ASSERT_NE(d, nullptr);
        command("arrivals", {"off"});
        tap("button_play");
        ASSERT_FALSE(d->pause.paused());
    }
    // Puts the building's count at n, as if that many riders were inside.
    void setPeople(int n) {
        while (d->riders.people() < n)
            d->riders.countIn();
        while (d->riders.people() > n)
            d->riders.countOut();
    }
    json sounds() { return app->state()["sounds"]; }
    static int count(const json& list, const std::string& s) {
        return static_cast<int>(std::count(list.begin(), list.end(), json(s)));
    }
    std::vector<int> queueTypes(int floor) {
        std::vector<int> v;
        for (auto& r : d->riders.queue(floor))
            v.push_back(r.type);
        return v;
    }
};

TEST_F(DaySim, RequestMemoryOneRefusesTapsWhileTravelling) {
    startDay({{"valRAM", 1}});
    EXPECT_EQ(d->lift.floorTapped(4), TapResult::Moved);
    EXPECT_EQ(d->lift.requests(), std::vector<int>{4});
    app->afterDump();
    EXPECT_EQ(d->lift.floorTapped(3), TapResult::Refused);
    EXPECT_EQ(count(sounds(), "sfx_notallowed"), 1);
    EXPECT_EQ(d->lift.requests(), std::vector<int>{4});
    wait(2000); // two floors at 1000 ms
    EXPECT_EQ(d->lift.floor(), 4);
    EXPECT_TRUE(d->lift.doneMoving());
    EXPECT_TRUE(d->lift.requests().empty());
    // Before the stop's first loading step a tap is remembered, not followed at once...
    ASSERT_FALSE(d->lift.doneLoading());
    EXPECT_EQ(d->lift.floorTapped(3), TapResult::Remembered);
    EXPECT_TRUE(d->lift.doneMoving());
    // ...and the loading step that finds nobody takes the lift there 200 ms later.
    wait(500 + 200 + 50);
    EXPECT_FALSE(d->lift.doneMoving());
    EXPECT_EQ(d->lift.floor(), 3);
    wait(1000);
    EXPECT_TRUE(d->lift.doneMoving());
    // Standing with nothing remembered, the lift waits for a new tap.
    wait(3000);
    EXPECT_EQ(d->lift.floor(), 3);
    EXPECT_TRUE(d->lift.doneMoving());
}

TEST_F(DaySim, RequestMemoryThreeKeepsDistinctFloors) {
    startDay({{"valRAM", 3}});
    app->afterDump();
    EXPECT_EQ(d->lift.floorTapped(4), TapResult::Moved);
    EXPECT_EQ(d->lift.floorTapped(4), TapResult::Ignored) << "the floor the lift is heading for";
    EXPECT_EQ(d->lift.floorTapped(3), TapResult::Remembered);
    EXPECT_EQ(d->lift.floorTapped(3), TapResult::Silent) << "the same as the last remembered floor";
    EXPECT_EQ(d->lift.requests(), (std::vector<int>{4, 3}));
    EXPECT_EQ(count(sounds(), "sfx_notallowed"), 0);
    EXPECT_EQ(d->lift.floorTapped(1), TapResult::Remembered);
    EXPECT_EQ(d->lift.floorTapped(2), TapResult::Refused);
    EXPECT_EQ(d->lift.requests(), (std::vector<int>{4, 3, 1}));
    // The lift works through them by itself.
    wait(200 + 2 * 1000 + 700 + 1000 + 700 + 2 * 1000 + 100);
    EXPECT_EQ(d->lift.floor(), 1);
    EXPECT_TRUE(d->lift.requests().empty());
}

TEST_F(DaySim, CapacityThreeTakesTheFirstThreeOfFive) {
    startDay({{"valRAM", 2}});
    d->lift.floorTapped(3); // away from the ground floor, then back
    wait(1000);
    for (int kind : {21, 22, 23, 24, 25})
        spawn(2, 4, kind);
    EXPECT_EQ(d->riders.queue(2).size(), 5u);
    EXPECT_EQ(d->riders.people(), 5);
    wait(800); // the departure from floor 3 finds nothing remembered: the lift stands
    ASSERT_EQ(d->lift.floorTapped(2), TapResult::Moved);
    wait(1000);
    ASSERT_EQ(d->lift.floor(), 2);
    ASSERT_FALSE(d->lift.doneLoading());
    ASSERT_EQ(d->lift.floorTapped(4), TapResult::Remembered);
    wait(500); // the first loading step
    EXPECT_EQ(d->lift.load(), 3);
    std::vector<int> aboard;
    for (auto& p : d->lift.passengers())
        aboard.push_back(p.type);
    EXPECT_EQ(aboard, (std::vector<int>{21, 22, 23}));
    EXPECT_EQ(queueTypes(2), (std::vector<int>{24, 25}));
    // The two left move up to the front places.
    ASSERT_NE(d->riders.queue(2)[0].figure, nullptr);
    EXPECT_FLOAT_EQ(d->riders.queue(2)[0].figure->x, queueX(*d, 0));
    EXPECT_FLOAT_EQ(d->riders.queue(2)[1].figure->x, queueX(*d, 1));
    EXPECT_EQ(d->lift.imagePath(), "art/lift0_99full.png");
    EXPECT_TRUE(d->lift.doneMoving()) << "boarding keeps the lift at the stop";
    // The next loading step finds the lift full; with a floor remembered it leaves.
    wait(500);
    EXPECT_FALSE(d->lift.doneMoving());
    wait(200 + 2000 + 50);
    EXPECT_EQ(d->lift.floor(), 4);
    EXPECT_EQ(d->lift.load(), 0);
    EXPECT_EQ(d->riders.walkers(4).size(), 3u);
    EXPECT_EQ(d->scoring.tally().score, 6);
    wait(900);
    EXPECT_EQ(d->riders.walkers(4).size(), 0u);
    EXPECT_EQ(d->riders.people(), 2);
}

TEST_F(DaySim, PassengersForSevenThreeSevenAreListedSevenSevenThree) {
    startDay({{"numFloors", 8}});
    spawn(2, 7, 21);
    spawn(2, 3, 22);
    spawn(2, 7, 23);
    wait(500);
    ASSERT_EQ(d->lift.load(), 3);
    std::vector<int> dests, kinds;
    for (auto& p : d->lift.passengers())
        dests.push_back(p.destinationY), kinds.push_back(p.type);
    EXPECT_EQ(dests, (std::vector<int>{7, 7, 3}));
    EXPECT_EQ(kinds, (std::vector<int>{21, 23, 22}));
    std::vector<std::string> labels;
    for (auto& m : d->lift.liftList())
        labels.push_back(m.label->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"6", "6", "2"}));
    // Markers from the top down.
    EXPECT_LT(d->lift.liftList()[0].image->y, d->lift.liftList()[1].image->y);
    EXPECT_LT(d->lift.liftList()[1].image->y, d->lift.liftList()[2].image->y);
}

TEST_F(DaySim, RelativeStaysAboardUntilAfterFive) {
    startDay({{"valRAM", 2}});
    spawn(2, 3, 3);
    EXPECT_EQ(d->visitors.relativeStatus(), 1);
    wait(500);
    ASSERT_EQ(d->lift.load(), 1);
    EXPECT_EQ(d->visitors.relativeStatus(), 2);
    ASSERT_NE(d->lift.emoji(), nullptr);
    d->lift.floorTapped(3);
    wait(1100);
    ASSERT_EQ(d->lift.floor(), 3);
    EXPECT_EQ(d->lift.load(), 1) << "before 17:01 the relative rides on";
    // It never grows impatient, and its marker stays yellow.
    const int waited = d->lift.passengers()[0].patience;
    wait(30000);
    EXPECT_EQ(d->lift.passengers()[0].patience, waited);
    Color c = d->lift.liftList()[0].image->tint;
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 0);
    // From 17:01 it leaves at its floor and earns 10 more.
    d->clock.jumpTo(1021);
    d->lift.floorTapped(2);
    wait(1100 + 700);
    d->lift.floorTapped(3);
    wait(1100);
    EXPECT_EQ(d->lift.load(), 0);
    EXPECT_EQ(d->lift.emoji(), nullptr);
    EXPECT_EQ(d->scoring.tally().score, 12);
}

TEST_F(DaySim, DepartureDueDuringAPauseHappensOnResume) {
    startDay({{"valRAM", 2}});
    ASSERT_EQ(d->lift.floorTapped(3), TapResult::Moved);
    ASSERT_EQ(d->lift.floorTapped(4), TapResult::Remembered);
    wait(1000 + 500 + 100); // at floor 3; the loading step decided to leave for 4
    ASSERT_EQ(d->lift.floor(), 3);
    ASSERT_FALSE(d->lift.doneMoving());
    d->pause.hold();
    wait(3000);
    EXPECT_EQ(d->lift.floor(), 3) << "a paused day does not set off";
    d->pause.release();
    wait(250);
    EXPECT_EQ(d->lift.floor(), 4);
    EXPECT_FALSE(d->lift.doneMoving());
    wait(1000);
    EXPECT_TRUE(d->lift.doneMoving());
    // Steerable again.
    wait(600);
    EXPECT_EQ(d->lift.floorTapped(1), TapResult::Moved);
}

TEST_F(DaySim, ArrivalStepRulesForStartAndDestination) {
    startDay();
    command("arrivals", {"on"});
    // The arrival step's rules once, with no time passing and no walker made.
    auto arrive = [&]() -> std::optional<ArrivalDraft> {
        int before = d->riders.people();
        auto a = d->riders.draftArrival();
        EXPECT_EQ(d->riders.people(), a ? before + 1 : before)
            << "each rider drawn is counted in the building";
        setPeople(before);
        return a;
    };
    // During the flood every new rider goes between floors 3 and 4.
    d->scenery.floodRise();
    for (int i = 0; i < 40; ++i) {
        auto r = arrive();
        ASSERT_TRUE(r);
        EXPECT_GE(r->startFloor, 3);
        EXPECT_GE(r->destination, 3);
        EXPECT_NE(r->destination, r->startFloor);
        EXPECT_GE(r->kind, 21);
        EXPECT_LE(r->kind, 40);
    }
    d->scenery.floodRecede();
    // From 17:00 riders go home: from the upper floors to B or G, from B and G anywhere else.
    d->clock.jumpTo(1020);
    for (int i = 0; i < 40; ++i) {
        auto r = arrive();
        ASSERT_TRUE(r);
        if (r->startFloor >= 3) {
            EXPECT_LE(r->destination, 2);
        }
        EXPECT_NE(r->destination, r->startFloor);
    }
    d->clock.jumpTo(600);
    // A full queue on the drawn floor means nobody this time, even with room elsewhere.
    command("arrivals", {"off"});
    for (int f = 1; f <= 3; ++f)
        for (int i = 0; i < 6; ++i)
            spawn(f, f == 4 ? 1 : 4, 21);
    command("arrivals", {"on"});
    setPeople(0);
    int made = 0;
    for (int i = 0; i < 40; ++i)
        if (auto r = arrive()) {
            ++made;
            EXPECT_EQ(r->startFloor, 4);
        }
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40);
    // At the arrival cap nobody comes; switched off, nobody either.
    setPeople(d->tuning.arrivalCap);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(arrive());
    setPeople(0);
    command("arrivals", {"off"});
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(arrive());
}

TEST_F(DaySim, TheCountersBarsStopAtFiftyWhileTheCountsGoOn) {
    startDay();
    const int T = d->tuning.T;
    for (int i = 0; i < 55; ++i)
        d->scoring.creditRider(1, 0, 3);
    d->scoring.creditRider(1, 2 * T + 1, 3); // furious: counted, paid nothing
    const DayTally& t = d->scoring.tally();
    EXPECT_EQ(t.graphgood, 55);
    EXPECT_EQ(t.graphglength, 50);
    EXPECT_EQ(t.graphbad, 1);
    EXPECT_EQ(t.graphblength, 1);
    EXPECT_EQ(t.score, 55 * fareAmount(1, 0, T, false, 1, false, false));
    EXPECT_EQ(d->riders.stopTotal(3), t.score);
    EXPECT_EQ(app->state()["day"]["score"], t.score);
}

TEST_F(DaySim, ABusyDayRunsToItsEndInAFractionOfASecond) {
    startDay();
    command("arrivals", {"on"});
    // A simple lift operator: go where the first passenger wants, else to the longest queue.
    auto start = std::chrono::steady_clock::now();
    int served = 0;
    for (int step = 0; step < 2400 && !d->clock.ended(); ++step) {
        wait(50);
        if (d->clock.ended() || !d->lift.doneMoving() || !d->lift.doneLoading() ||
            !d->lift.requests().empty())
            continue;
        int target = 0;
        if (!d->lift.passengers().empty()) {
            target = d->lift.passengers().front().destinationY;
        } else {
            size_t best = 0;
            for (int f = 1; f < d->riders.floors(); ++f)
                if (d->riders.queue(f).size() > best && f != d->lift.floor())
                    best = d->riders.queue(f).size(), target = f;
        }
        if (target && d->lift.floorTapped(target) == TapResult::Moved) ++served;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(d->clock.ended());
    EXPECT_GT(d->clock.minute(), 1020);
    EXPECT_GT(served, 20);
    EXPECT_GT(d->scoring.tally().graphgood + d->scoring.tally().graphbad, 20);
    EXPECT_EQ(d->riders.people(), 0) << "the day ended with the building empty";
    EXPECT_LT(secs, 2.0) << "a whole day took " << secs << " s";
    RecordProperty("day_seconds", std::to_string(secs));
}

} // namespace
} // namespace hl
