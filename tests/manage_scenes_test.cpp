// The management screens driven through the whole game on the headless backend: the online shop
// scenarios, and the minigame played until every prize floor has come up.
#include "app/app.h"
#include "manage/minigame.h"
#include "platform/core/driver.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

struct SceneTest : test::HeadlessTest {};

// The scenarios that need the network up at start-up; the scenario runner starts them offline.
TEST_F(SceneTest, OnlineScenarios) {
    opts.online = true;
    const fs::path folder = fs::path(HOISTLING_SOURCE_DIR) / "tests" / "scenarios" / "online";
    int run = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".scn") continue;
        App app(opts);
        EXPECT_EQ(runScript(app, entry.path().string()), 0) << entry.path();
        ++run;
    }
    EXPECT_GT(run, 0);
}

void tap(App& app, const std::string& name) {
    ASSERT_TRUE(test::tapTouchable(app.engine(), name)) << name;
}

// Each draw lands on the floor its drawn number names and pays that floor's prize; the generator is
// seeded, so the run is the same every time, and it goes on until all nine floors have come up.
TEST_F(SceneTest, EveryPrizeFloorPaysItsPrize) {
    App app(opts);
    app.start();
    std::set<int> seen;
    std::string err;
    for (int draw = 0; draw < 120 && seen.size() < 9; ++draw) {
        app.set("numDays", 20);
        app.set("numBoosters", 4);
        app.set("curXP", 1000);
        for (int k = 1; k <= 4; ++k) {
            app.set("boosters[" + std::to_string(k) + "]", 0);
            app.set("boosterCtrs[" + std::to_string(k) + "]", 0);
        }
        app.gotoScene("minigame");
        app.wait(100);
        const json xw5Before = app.state()["achievements"].value("XW5", json());
        tap(app, "mg_button_go");
        ASSERT_EQ(app.state()["alert"]["message"], "Play the mini game for 300 Mippoyens?");
        ASSERT_TRUE(app.answer(1, err)) << err;
        json s = app.state();
        ASSERT_EQ(s["progress"]["curXP"], 700);
        const int target = s["minigame"]["target"];
        const int floor = minigameStopFloor(target);

        // The stop: (target x 100) ms after Yes, on the drawn floor.
        app.wait(target * 100.0 + 50);
        s = app.state();
        ASSERT_EQ(s["minigame"]["marked"], floor);
        ASSERT_EQ(s["minigame"]["ready"], false);
        // Blink, ride, banner in, held, out: then the prize.
        for (int t = 0; t < 60; ++t) {
            app.wait(100);
            s = app.state();
            if (s["scene"] != "minigame" || s["minigame"]["ready"] == true) break;
        }
        const json& p = s["progress"];
        seen.insert(floor);
        if (floor == kBonusRoundFloor) {
            EXPECT_EQ(s["scene"], "game");
            EXPECT_EQ(s["runtime"]["bonuslevel"], true);
            EXPECT_GT(s["runtime"]["startTime"].get<double>(), 0);
            EXPECT_EQ(p["curXP"], 700) << "no money with the bonus round";
            app.wait(500);
            continue;
        }
        ASSERT_EQ(s["scene"], "minigame");
        EXPECT_TRUE(s["minigame"]["banner"].is_null()) << "the banner has gone";
        const int money[10] = {0, 0, 0, 150, 0, 300, 0, 450, 0, 0};
        EXPECT_EQ(p["curXP"], 700 + money[floor]) << "floor " << floor;
        EXPECT_EQ(s["saved"]["curXP"], 700 + money[floor]);
        const int kind[10] = {0, 2, 0, 0, 1, 0, 3, 0, 0, 4};
        for (int k = 1; k <= 4; ++k) {
            const bool granted = kind[floor] == k || floor == 8;
            EXPECT_EQ(p["boosters[" + std::to_string(k) + "]"], granted ? 1 : 0) << "floor " << floor;
            EXPECT_EQ(p["boosterCtrs[" + std::to_string(k) + "]"], 0) << "armed, stock untouched";
        }
        const json xw5 = s["achievements"].value("XW5", json());
        if (kind[floor] != 0)
            EXPECT_EQ(xw5, 100) << "floor " << floor;
        else
            EXPECT_EQ(xw5, xw5Before) << "floor " << floor << " unlocks no XW5";
        // Back to the shop once the draw is over.
        tap(app, "mg_button_back");
        EXPECT_EQ(app.state()["scene"], "upgrade");
        app.wait(5100);
    }
    EXPECT_EQ(seen.size(), 9u);
}

// The whole loop of a bonus round: the draw that lands on floor 2 starts a themed bonus day at once;
// the day runs without the armed booster and leaves the pending construction alone; closing its report
// comes back to the shop with the booster armed again and the day counter unchanged.
TEST_F(SceneTest, BonusRoundPlaysAThemedDayAndComesBackToTheShop) {
    App app(opts);
    app.start();
    for (const char* t : {"intro", "balloons", "destfloor", "firstday", "twitter", "firstVIP", "firstchopper",
                          "firstrelative", "firstfugitive", "firstAlien", "firstKaiju"})
        app.set(std::string("tutorials.") + t, 1);
    app.set("numDays", 20);
    app.set("numBoosters", 4);
    app.set("boosters[1]", 1);
    app.set("boosterCtrs[1]", 2);
    app.set("event.status", 1);
    app.set("boughtAlready.newfloor", 1);
    std::string err;
    bool bonus = false;
    for (int draw = 0; draw < 60 && !bonus; ++draw) {
        app.set("curXP", 1000);
        app.gotoScene("minigame");
        tap(app, "mg_button_go");
        ASSERT_TRUE(app.answer(1, err)) << err;
        // Another floor: the next goto drops that draw and the money is set again.
        bonus = minigameStopFloor(app.state()["minigame"]["target"]) == kBonusRoundFloor;
    }
    ASSERT_TRUE(bonus);
    for (int t = 0; t < 80 && app.state()["scene"] == "minigame"; ++t)
        app.wait(100);
    json s = app.state();
    ASSERT_EQ(s["scene"], "game");
    EXPECT_EQ(s["runtime"]["bonuslevel"], true);
    EXPECT_GT(s["day"]["dayTheme"].get<int>(), 0);
    EXPECT_EQ(s["day"]["tuning"]["capacity"], 3) << "no booster acts on a bonus day";
    EXPECT_EQ(s["day"]["showCrane"], false);
    EXPECT_EQ(s["progress"]["curXP"], 700);

    ASSERT_TRUE(app.command("arrivals", {"off"}, err)) << err;
    tap(app, "button_play");
    for (int t = 0; t < 250 && app.state()["day"]["panel"] != "report"; ++t)
        app.wait(500);
    app.wait(2000);
    tap(app, "button_close");
    s = app.state();
    ASSERT_EQ(s["scene"], "upgrade");
    const json& p = s["progress"];
    EXPECT_EQ(s["runtime"]["bonuslevel"], false);
    EXPECT_EQ(p["numDays"], 20);
    EXPECT_EQ(p["boosters[1]"], 1);
    EXPECT_EQ(p["boosterCtrs[1]"], 2);
    EXPECT_EQ(p["event.status"], 1) << "the construction waits for the next normal day";
    EXPECT_EQ(p["boughtAlready.newfloor"], 1);
    EXPECT_EQ(s["saved"]["boosters[1]"], 1);
}

} // namespace
} // namespace hl
