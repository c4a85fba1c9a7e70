// Special and sky visitors on a headless day: the first-time visitors on their days with their
// cards, the catch, the relative past 17:00, the flyer (its card, its VIPs, a pause on the way in),
// the alien ship holding the arrivals, the kaiju, and the flood's morning.
#include "app/app.h"
#include "day/day_scene.h"
#include "day/lift.h"
#include "day/panels.h"
#include "day/riders.h"
#include "day/sky_visitors.h"
#include "day/visitors.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

namespace hl {
namespace {

struct VisitorDay : test::GameHarness {
    DayScene* d = nullptr;

    // A day after every lesson and first-time visitor (unless values say otherwise), started; the
    // arrivals are off unless `arrivals`.
    void startDay(std::vector<std::pair<std::string, json>> values, bool arrivals = false) {
        startApp();
        seeEveryLesson();
        app->set("numDays", 2);
        app->set("sfx", 1);
        for (auto& [k, v] : values)
            app->set(k, v);
        app->gotoScene("game");
        d = dynamic_cast<DayScene*>(app->engine().scene());
        ASSERT_NE(d, nullptr);
        if (!arrivals) command("arrivals", {"off"});
        tap("button_play");
        ASSERT_FALSE(d->pause.paused());
    }
    // Waits in 100 ms steps, at most `ms`, until pred holds.
    template <typename Pred> bool waitFor(Pred pred, double ms) {
        for (double t = 0; t < ms; t += 100) {
            if (pred()) return true;
            wait(100);
        }
        return pred();
    }
    int count(const std::string& sound) {
        json s = app->state()["sounds"];
        return static_cast<int>(std::count(s.begin(), s.end(), json(sound)));
    }
    // Puts the building's count at n, as if that many riders were inside.
    void setPeople(int n) {
        while (d->riders.people() < n)
            d->riders.countIn();
        while (d->riders.people() > n)
            d->riders.countOut();
    }
    // The arrival step's rules once, with no time passing and no walker made.
    std::optional<ArrivalDraft> arriveOnce() {
        int before = d->riders.people();
        auto a = d->riders.draftArrival();
        if (a) setPeople(before);
        return a;
    }
};

TEST_F(VisitorDay, FirstTimeVisitorsComeOnTheirDaysWithTheirCards) {
    struct Case {
        int day, floors;
        const char* flag;
        const char* card;
        int kindLo, kindHi, startFloor;
    };
    for (const Case& c : {Case{3, 4, "tutorials.firstVIP", "art/tut_vip.png", 11, 17, 1},
                          Case{6, 4, "tutorials.firstrelative", "art/tut_relative.png", 3, 4, 1},
                          Case{9, 5, "tutorials.firstfugitive", "art/tut_police.png", 5, 6, 5}}) {
        SCOPED_TRACE(c.flag);
        startDay({{"numDays", c.day}, {"numFloors", c.floors}, {c.flag, 0}}, true);
        ASSERT_TRUE(waitFor([&] { return d->card.image() != nullptr; }, 4000));
        EXPECT_EQ(d->card.path(), c.card);
        EXPECT_TRUE(d->pause.paused());
        EXPECT_TRUE(d->pause.lesson());
        EXPECT_EQ(app->state()["saved"][c.flag], 1);
        Rider w = d->riders.walker();
        ASSERT_NE(w.figure, nullptr);
        EXPECT_GE(w.type, c.kindLo);
        EXPECT_LE(w.type, c.kindHi);
        EXPECT_EQ(w.curFloor, c.startFloor);
        // The walker waits under the card...
        const float x = w.figure->x;
        wait(2000);
        EXPECT_EQ(d->riders.walker().figure->x, x);
        // ...and walks in once it is released.
        std::string name = c.card;
        tap(name.substr(4, name.size() - 8));
        EXPECT_EQ(d->card.image(), nullptr);
        EXPECT_FALSE(d->pause.paused());
        wait(1100);
        EXPECT_FALSE(d->pause.lesson());
        ASSERT_FALSE(d->riders.queue(c.startFloor).empty());
        EXPECT_EQ(d->riders.queue(c.startFloor).back().type, w.type);
        if (c.kindLo == 3) {
            EXPECT_EQ(d->visitors.relativeStatus(), 1);
        }
        if (c.kindLo == 5) {
            EXPECT_TRUE(d->visitors.caseActive());
            EXPECT_EQ(d->visitors.fugitive().type, w.type);
            EXPECT_EQ(d->visitors.fugitive().lastfloor, 5);
            EXPECT_NE(w.destinationY, 1);
            EXPECT_NE(w.destinationY, 5);
        }
    }
    // Day 9 in a tower of four floors opens no case, first time or not.
    startDay({{"numDays", 9}, {"numFloors", 4}, {"tutorials.firstfugitive", 0}}, true);
    wait(30000);
    EXPECT_FALSE(d->visitors.caseActive());
    EXPECT_EQ(d->g.rec.tutorials.firstfugitive, 0);
}

TEST_F(VisitorDay, FirstHelicopterLandsOnDayFourWithItsCard) {
    startDay({{"numDays", 4}, {"tutorials.firstchopper", 0}}, true);
    wait(100);
    ASSERT_TRUE(d->sky.flyer().active);
    EXPECT_EQ(d->sky.flyer().state, 1);
    EXPECT_EQ(d->visitors.pending(), 3);
    EXPECT_EQ(count("sfx_chopper"), 1);
    wait(3000);
    EXPECT_EQ(d->sky.flyer().state, 2);
    EXPECT_TRUE(d->sky.flyer().down);
    ASSERT_NE(d->card.image(), nullptr);
    EXPECT_EQ(d->card.path(), "art/tut_chopper.png");
    EXPECT_EQ(app->state()["saved"]["tutorials.firstchopper"], 1);
    EXPECT_TRUE(d->pause.paused());
    // Standing on the roof, right of the centre, under the card.
    const float x = d->sky.flyer().image->x;
    EXPECT_FLOAT_EQ(x, d->W / 2 + 90);
    wait(3000);
    EXPECT_EQ(d->sky.flyer().state, 2);
    tap("tut_chopper");
    EXPECT_FALSE(d->pause.paused());
    // 2000 ms on the roof, then the lift-off and the way out, 3000 ms each.
    wait(1950);
    EXPECT_EQ(d->sky.flyer().state, 2);
    wait(100);
    EXPECT_EQ(d->sky.flyer().state, 3);
    EXPECT_FALSE(d->sky.flyer().down);
    wait(3000);
    EXPECT_EQ(d->sky.flyer().state, 4);
    wait(3000);
    EXPECT_FALSE(d->sky.flyer().active);
    EXPECT_EQ(d->sky.flyer().image, nullptr);
    EXPECT_EQ(d->visitors.pending(), 0);
}

TEST_F(VisitorDay, LandedFlyerBringsAtMostThreeVIPsFromTheTopFloorPastTheCap) {
    startDay({});
    d->sky.startFlyer();
    wait(3100);
    ASSERT_TRUE(d->sky.flyer().down);
    command("arrivals", {"on"});
    setPeople(d->tuning.arrivalCap + 2);
    for (int i = 0; i < 5; ++i) {
        auto a = arriveOnce();
        ASSERT_TRUE(a) << i;
        EXPECT_EQ(a->startFloor, 4);
        EXPECT_TRUE(a->fromFlyer);
        if (i < 3) {
            EXPECT_GE(a->kind, 11);
            EXPECT_LE(a->kind, 14);
        } else {
            EXPECT_GE(a->kind, 21);
        }
    }
    // The walker itself steps out of the flyer.
    d->riders.arrivalStep();
    const Rider& w = d->riders.walker();
    ASSERT_NE(w.figure, nullptr);
    EXPECT_GE(w.type, 21);
    EXPECT_EQ(w.curFloor, 4);
    EXPECT_FLOAT_EQ(w.figure->x, d->sky.flyer().image->x);
    EXPECT_EQ(d->sky.flyer().VIPctr, 3);
    // A full top-floor queue takes none: a second flyer lands over it.
    wait(1100);
    setPeople(0);
    command("arrivals", {"off"});
    for (int i = 0; i < 6; ++i)
        spawn(4, 3, 30);
    d->sky.startFlyer();
    wait(3100);
    ASSERT_TRUE(d->sky.flyer().down);
    EXPECT_EQ(d->sky.flyer().VIPctr, 0);
    command("arrivals", {"on"});
    EXPECT_FALSE(arriveOnce());
    EXPECT_EQ(d->sky.flyer().VIPctr, 0);
}

TEST_F(VisitorDay, PausingDuringTheApproachGivesAFullLegAfterwards) {
    startDay({});
    d->sky.startFlyer();
    wait(1000);
    const float x = d->sky.flyer().image->x;
    EXPECT_LT(x, d->W + 52);
    tap("statbar");
    ASSERT_TRUE(d->pause.paused());
    wait(5000);
    EXPECT_EQ(d->sky.flyer().image->x, x);
    EXPECT_EQ(d->sky.flyer().state, 1);
    tap("statbar");
    ASSERT_FALSE(d->pause.paused());
    EXPECT_EQ(count("sfx_chopper"), 2) << "its sound starts again";
    wait(2950);
    EXPECT_EQ(d->sky.flyer().state, 1);
    wait(100);
    EXPECT_EQ(d->sky.flyer().state, 2);
}

TEST_F(VisitorDay, AlienShipHoldsArrivalsAndBeamsItsPassengerDown) {
    startDay({}, true);
    d->sky.startShip();
    EXPECT_EQ(d->visitors.pending(), 4);
    // A pause on the way down gives back neither the arrivals nor the time spent.
    wait(1000);
    d->pause.hold();
    wait(2000);
    d->pause.release();
    wait(2950);
    EXPECT_EQ(d->sky.ship().state, 1);
    EXPECT_NEAR(d->sky.ship().alienmask->alpha, 0.5f, 0.01f);
    wait(100);
    EXPECT_EQ(d->sky.ship().state, 2);
    ASSERT_NE(d->sky.ship().beam, nullptr);
    EXPECT_EQ(d->sky.ship().beam->rotation, 15);
    EXPECT_EQ(d->riders.people(), 0) << "nobody came while the ship came down";
    wait(3000);
    // The passenger is on the roof: it is the next rider, from the top floor.
    EXPECT_EQ(d->sky.ship().state, 3);
    EXPECT_EQ(d->sky.ship().beam, nullptr);
    ASSERT_NE(d->riders.walker().figure, nullptr);
    EXPECT_GE(d->riders.walker().type, 18);
    EXPECT_LE(d->riders.walker().type, 20);
    EXPECT_EQ(d->riders.walker().curFloor, 4);
    EXPECT_EQ(d->riders.people(), 1);
    wait(3000);
    EXPECT_FALSE(d->sky.ship().active);
    EXPECT_EQ(d->sky.ship().image, nullptr);
    EXPECT_EQ(d->sky.ship().alienmask, nullptr);
    EXPECT_EQ(d->visitors.pending(), 0);
    wait(5000);
    EXPECT_GT(d->riders.people(), 1) << "arrivals go on";
}

TEST_F(VisitorDay, KaijuWalksInRisesAndLeavesBehindTheTowerWithTwoShakes) {
    startDay({});
    d->sky.startKaiju();
    EXPECT_FALSE(d->sky.kaiju().due);
    ASSERT_TRUE(d->sky.kaiju().active);
    Group& view = *d->view;
    ASSERT_GE(test::drawIndex(view, d->sky.kaiju().image), 0);
    EXPECT_LT(test::drawIndex(view, d->sky.kaiju().image), test::drawIndex(view, d->tower.band(1)))
        << "behind the tower";
    std::vector<int> frames{d->sky.kaiju().frame};
    int shakes = 0, lastShake = 0;
    bool paused = false;
    for (int i = 0, after = 0; i < 200 && after < 5; ++i) {
        if (!d->sky.kaiju().active) ++after;
        wait(100);
        if (frames.back() != d->sky.kaiju().frame) frames.push_back(d->sky.kaiju().frame);
        if (d->sky.kaiju().shake == 1 && lastShake != 1) ++shakes;
        lastShake = d->sky.kaiju().shake;
        // A pause holds it where it is.
        if (!paused && d->sky.kaiju().frame == 5) {
            paused = true;
            d->pause.hold();
            float x = d->sky.kaiju().image->x;
            wait(2000);
            EXPECT_EQ(d->sky.kaiju().frame, 5);
            EXPECT_EQ(d->sky.kaiju().image->x, x);
            d->pause.release();
        }
    }
    EXPECT_FALSE(d->sky.kaiju().active);
    EXPECT_EQ(d->sky.kaiju().image, nullptr);
    EXPECT_EQ(shakes, 2);
    wait(600);
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    // Walking 1-2-3, rising 4-5-6, down 5-4-3, walking out again.
    std::vector<int> rise{1, 4, 5, 6, 5, 4, 3, 1, 2};
    EXPECT_NE(std::search(frames.begin(), frames.end(), rise.begin(), rise.end()), frames.end())
        << ::testing::PrintToString(frames);
    EXPECT_EQ(frames.front(), 1);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 6), 1);
    EXPECT_EQ(count("sfx_roar"), 1);
}

TEST_F(VisitorDay, CatchWhenTheOfficerBoardsAtALaterStop) {
    startDay({{"numFloors", 5}, {"valRAM", 2}});
    d->visitors.openCase();
    spawn(3, 5, 5); // the fugitive, for the top floor
    spawn(4, 2, 7); // the officer, for the ground floor
    ASSERT_TRUE(d->visitors.fugitive().active);
    ASSERT_TRUE(d->visitors.police().active);
    ASSERT_EQ(d->lift.floorTapped(3), TapResult::Moved);
    wait(1000 + 500 + 50);
    ASSERT_EQ(d->lift.load(), 1);
    EXPECT_FALSE(d->pause.paused()) << "a fugitive alone is no catch";
    ASSERT_EQ(d->lift.floorTapped(4), TapResult::Moved);
    ASSERT_EQ(d->lift.floorTapped(5), TapResult::Remembered);
    app->afterDump();
    wait(1000 + 500);
    // The officer boarded at this stop: caught here.
    ASSERT_EQ(d->lift.load(), 2);
    EXPECT_TRUE(d->pause.paused());
    EXPECT_FLOAT_EQ(d->lift.car()->xScale, 1.2f);
    ASSERT_NE(d->visitors.fugitive().text, nullptr);
    EXPECT_EQ(count("sfx_whistle"), 1);
    wait(1900);
    EXPECT_EQ(d->lift.floor(), 4) << "held for the catch";
    EXPECT_EQ(d->lift.load(), 2);
    wait(150);
    // Both got off here; the floor remembered before the catch is still to come.
    EXPECT_EQ(d->lift.load(), 0);
    EXPECT_FALSE(d->pause.paused());
    EXPECT_FLOAT_EQ(d->lift.car()->xScale, 1);
    EXPECT_EQ(d->visitors.fugitive().text, nullptr);
    EXPECT_TRUE(d->visitors.caseSolved());
    EXPECT_FALSE(d->visitors.caseActive());
    EXPECT_EQ(d->visitors.pending(), 0);
    EXPECT_EQ(d->visitors.fugitive().lastfloor, 4);
    EXPECT_EQ(d->visitors.police().lastfloor, 4);
    EXPECT_TRUE(d->visitors.waitforFugitive());
    EXPECT_TRUE(d->visitors.waitforPolice());
    EXPECT_EQ(d->lift.requests(), std::vector<int>{5});
    wait(1000);
    EXPECT_FALSE(d->visitors.waitforFugitive());
    EXPECT_EQ(d->scoring.tally().score, 40) << "20 each once caught";
    wait(1500);
    EXPECT_EQ(d->lift.floor(), 5);

    // A second case today draws its pair afresh: kind and floor of the first arrival, not the
    // first case's fugitive on the floor where he was caught.
    d->visitors.openCase();
    EXPECT_EQ(d->visitors.fugitive().type, 0);
    EXPECT_EQ(d->visitors.police().type, 0);
    ASSERT_EQ(d->g.rec.tutorials.firstfugitive, 1);
    ArrivalDraft a;
    a.startFloor = 2;
    a.kind = 1;
    d->visitors.onArrival(a);
    EXPECT_TRUE(d->visitors.fugitive().active);
    EXPECT_GE(a.kind, 5);
    EXPECT_LE(a.kind, 6);
    EXPECT_EQ(a.startFloor, 2);
    EXPECT_EQ(d->visitors.fugitive().lastfloor, 2);
    EXPECT_EQ(d->visitors.fugitive().type, a.kind);
}

TEST_F(VisitorDay, RelativePassingHisFloorAtHalfPastFourRidesOnUntilAfterFive) {
    startDay({{"valRAM", 2}});
    d->clock.jumpTo(990); // 16:30
    spawn(2, 3, 4);
    wait(500);
    ASSERT_EQ(d->lift.load(), 1);
    ASSERT_NE(d->lift.emoji(), nullptr);
    d->lift.floorTapped(3);
    wait(1000 + 600);
    EXPECT_EQ(d->lift.floor(), 3);
    EXPECT_EQ(d->lift.load(), 1) << "passes his floor before 17:01";
    d->lift.floorTapped(4);
    wait(1000 + 600);
    EXPECT_GT(d->clock.minute(), 1020);
    d->lift.floorTapped(3);
    wait(1000);
    EXPECT_EQ(d->lift.load(), 0) << "the next stop there after 17:00";
    EXPECT_EQ(d->lift.emoji(), nullptr);
}

TEST_F(VisitorDay, FloodKeepsNewRidersBetweenFloorsThreeAndFourUntil1333) {
    startDay({});
    spawn(2, 4, 30); // queued on the ground floor before the flood; the lift is elsewhere
    ASSERT_EQ(d->lift.floorTapped(1), TapResult::Moved); // the lift waits in the basement
    wait(2000);
    // Flood day: the storm ends at 9:11 and the water rises.
    d->precipitation = 1;
    d->weather.forecast(true);
    d->createFlood = true;
    const float rest = d->scenery.floodRestY();
    ASSERT_TRUE(waitFor([&] { return d->clock.minute() >= 551; }, 20000));
    EXPECT_TRUE(d->scenery.flooded());
    EXPECT_FALSE(d->weather.raining());
    EXPECT_TRUE(d->scenery.flood()->visible);
    wait(1000);
    EXPECT_FLOAT_EQ(d->scenery.flood()->y, rest);
    command("arrivals", {"on"});
    ASSERT_TRUE(waitFor([&] { return d->clock.minute() >= 800; }, 30000));
    ASSERT_NE(d->weather.group(), nullptr);
    EXPECT_FLOAT_EQ(d->weather.group()->alpha, 0) << "the storm's frozen drops fade out with its clouds";
    EXPECT_TRUE(d->riders.queue(1).empty());
    ASSERT_EQ(d->riders.queue(2).size(), 1u) << "who queued before keeps his place";
    int riders = 0;
    for (int f : {3, 4})
        for (auto& r : d->riders.queue(f)) {
            ++riders;
            EXPECT_EQ(r.destinationY, 7 - f);
        }
    EXPECT_GE(riders, 5);
    ASSERT_TRUE(waitFor([&] { return d->clock.minute() >= 813; }, 3000));
    EXPECT_FALSE(d->scenery.flooded());
    wait(1000);
    EXPECT_FLOAT_EQ(d->scenery.flood()->y, rest + d->scenery.flood()->height());
}

} // namespace
} // namespace hl
