// Game controllers through SDL's virtual joystick: the highlight walks floors, rows, buttons and
// alerts, the buttons do what their keys do, and the highlight only shows while a controller is
// in use. A controller plugged in and pulled out again is picked up and let go.
#include "day/day_scene.h"
#include "platform/sdl/controller.h"
#include "support/game_fixture.h"

namespace hl {
namespace {

using nlohmann::json;

struct Pad : test::GameHarness {
    void press(const std::string& b) {
        command("pad", {b, "down"});
        command("pad", {b, "up"});
    }
    json pad() { return state()["pad"]; }
    void startDay() {
        startApp();
        for (const char* k : {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor",
                              "tutorials.firstday", "tutorials.twitter", "tutorials.firstVIP"})
            app->set(k, 1);
        app->set("numDays", 5);
        app->gotoScene("game");
    }
};

TEST_F(Pad, InTheDayTheHighlightWalksTheFloorsAndAStartBAndTheTriggerAct) {
    startDay();
    EXPECT_FALSE(state().contains("pad")) << "no controller used: today's document";
    // A on the day-start panel: its Play button.
    press("a");
    auto* d = dynamic_cast<DayScene*>(app->engine().scene());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->panelOpen());
    EXPECT_EQ(pad()["focus"], "floor.2");
    EXPECT_TRUE(pad()["shown"]);
    // Up and down by one floor, never past the top or the bottom.
    for (const char* b : {"dpup", "dpup", "dpup", "dpup", "dpup"})
        press(b);
    EXPECT_EQ(pad()["focus"], "floor.4");
    press("dpdown");
    EXPECT_EQ(pad()["focus"], "floor.3");
    for (int i = 0; i < 4; ++i)
        press("dpdown");
    EXPECT_EQ(pad()["focus"], "floor.1");
    // A is the floor band's tap: the lift goes there.
    press("a");
    wait(100);
    EXPECT_FALSE(d->lift.doneMoving());
    EXPECT_EQ(d->lift.floor(), 1);
    // The right trigger held fast-forwards; let go, it stops.
    command("pad", {"rtrigger", "down"});
    double t0 = app->engine().now();
    wait(1000);
    EXPECT_GT(app->engine().now() - t0, 2000);
    command("pad", {"rtrigger", "up"});
    t0 = app->engine().now();
    wait(1000);
    EXPECT_NEAR(app->engine().now() - t0, 1000, 1);
    // Start is the status bar's tap: the pause toggle.
    press("start");
    EXPECT_TRUE(d->pause.paused());
}

TEST_F(Pad, AlertsAndListsAreWalkedAndBIsEscape) {
    startApp();
    int answered = 0;
    app->game().svc.alerts->show("Hoistling", "Sure?", {"Yes", "No"}, [&](int b) { answered = b; });
    press("dpdown"); // the first press shows the highlight where it starts: the main button
    EXPECT_EQ(pad()["focus"], "alert.1");
    press("dpright");
    EXPECT_EQ(pad()["focus"], "alert.2");
    press("a");
    EXPECT_EQ(answered, 2);
    app->game().svc.alerts->show("Hoistling", "Again?", {"Yes", "No"}, [&](int b) { answered = b; });
    press("b");
    EXPECT_EQ(answered, 2) << "B is Escape: the last button";
    app->game().svc.alerts->show("Hoistling", "Once more?", {"Yes", "No"}, [&](int b) { answered = b; });
    press("a");
    EXPECT_EQ(answered, 1) << "A on an alert: its main button";

    // The planner's list: the shoulders page it, the highlight reaches its rows' buttons.
    app->set("numDays", 5);
    app->set("tutorials.collection", 1);
    for (int i = 1; i <= 30; ++i)
        app->set("floorunits[" + std::to_string(i) + "].locked", 0);
    app->gotoScene("tower");
    wait(500);
    json rows = state()["planner"]["rows"];
    ASSERT_GT(rows.size(), 8u);
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        press("dpdown");
        seen.push_back(pad()["focus"]);
    }
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& s) {
        return s.rfind("row:", 0) == 0;
    })) << ::testing::PrintToString(seen);
    json before = state()["touchables"];
    press("rshoulder");
    wait(600);
    EXPECT_NE(state()["touchables"], before) << "a page further down the list";
}

TEST_F(Pad, HighlightShowsOnlyWhileAControllerIsInUseAndGoesWithIt) {
    startDay();
    pad::Controllers devices;
    pad::Focus focus(app->engine(), nullptr);
    std::string err;
    ASSERT_TRUE(devices.virtualButton(pad::Button::A, true, focus, err)) << err;
    EXPECT_EQ(devices.connected(), 1u) << "plugged in: opened";
    EXPECT_TRUE(focus.shown());
    devices.virtualButton(pad::Button::A, false, focus, err);
    focus.otherInput(); // the mouse is used
    EXPECT_FALSE(focus.shown());
    devices.virtualButton(pad::Button::Up, true, focus, err);
    EXPECT_TRUE(focus.shown());
    devices.unplugVirtual(focus);
    EXPECT_EQ(devices.connected(), 0u) << "pulled out: closed";
    EXPECT_FALSE(focus.shown()) << "no controller left: no highlight";
}

} // namespace
} // namespace hl
