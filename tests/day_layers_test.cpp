// The day's draw order: what is made during the day takes its place in the day's layers at once, so
// the pause picture put up right after it still covers it.
#include "app/app.h"
#include "day/day_scene.h"
#include "day/riders.h"
#include "day/scoring.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace hl {
namespace {

struct DayLayersTest : test::GameHarness {
    DayScene* d = nullptr;

    // A day after its lessons (the first VIP's card too), started, with no arrivals.
    void startDay() {
        startApp();
        for (const char* k : {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor",
                              "tutorials.firstday", "tutorials.twitter", "tutorials.firstVIP"})
            app->set(k, 1);
        app->set("numDays", 3);
        app->gotoScene("game");
        d = dynamic_cast<DayScene*>(app->engine().scene());
        ASSERT_NE(d, nullptr);
        command("arrivals", {"off"});
        tap("button_play");
        wait(200);
    }
};

TEST_F(DayLayersTest, WhatIsMadeJustBeforeThePauseStaysUnderThePausePicture) {
    struct Case {
        const char* what;
        std::function<const Node*(DayScene&)> make; // makes it, returns it
    };
    const Case cases[] = {
        {"a rider walking in",
         [](DayScene& day) {
             day.riders.setArrivals(true);
             day.riders.arrivalStep();
             day.riders.setArrivals(false);
             return static_cast<const Node*>(day.riders.walker().figure);
         }},
        {"the rising fare",
         [](DayScene& day) {
             day.riders.addToStop(3, 12);
             day.riderHome(3, 30, 200, 300);
             return static_cast<const Node*>(day.status.fare());
         }},
    };
    for (const Case& c : cases) {
        startDay();
        const Node* made = c.make(*d);
        ASSERT_NE(made, nullptr) << c.what;
        tap("statbar");
        ASSERT_TRUE(d->pause.paused()) << c.what;
        const Node* picture = d->panels.pausePicture();
        ASSERT_NE(picture, nullptr) << c.what;
        ASSERT_GE(test::drawIndex(*d->view, made), 0) << c.what;
        EXPECT_LT(test::drawIndex(*d->view, made), test::drawIndex(*d->view, picture)) << c.what;
        // Still over the floor band it is on.
        EXPECT_GT(test::drawIndex(*d->view, made), test::drawIndex(*d->view, d->tower.band(3))) << c.what;
    }
}

} // namespace
} // namespace hl
