// What a player sees answer them: the tip card in the advert's slot, refusals and taps that show on
// screen, and the day's mood layers, none of which may draw from the shared random generator (every
// later rider depends on its sequence).
#include "day/day_scene.h"
#include "day/mood.h"
#include "platform/core/services.h"
#include "platform/sdl/keyboard.h"
#include "tests/support/game_fixture.h"
#include "tests/support/legibility.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hl {
namespace {

struct Look : test::GameHarness {
    // A later day, its lessons done, started with arrivals off.
    DayScene* startDay(std::vector<std::pair<std::string, nlohmann::json>> values = {}) {
        startApp();
        for (const char* t : {"intro", "balloons", "destfloor", "firstday", "twitter", "firstVIP",
                              "firstchopper", "firstrelative", "firstfugitive", "firstAlien", "firstKaiju"})
            app->set(std::string("tutorials.") + t, 1);
        app->set("numDays", 4);
        for (auto& [k, v] : values)
            app->set(k, v);
        app->gotoScene("game");
        auto* d = dynamic_cast<DayScene*>(app->engine().scene());
        if (!d) return nullptr;
        command("arrivals", {"off"});
        tap("button_play");
        return d;
    }
    // The number of pixels that differ between two shots of the box (content points).
    int changedPixels(const std::string& before, const std::string& after, float x, float y, float w,
                      float h) {
        SDL_Surface* a = test::loadRgba(before);
        SDL_Surface* b = test::loadRgba(after);
        int n = -1;
        if (a && b && a->w == b->w && a->h == b->h) {
            n = 0;
            const float k = a->w / 320.f;
            for (int py = std::max(0, int(y * k)); py < std::min(a->h, int((y + h) * k)); ++py)
                for (int px = std::max(0, int(x * k)); px < std::min(a->w, int((x + w) * k)); ++px)
                    n +=
                        *reinterpret_cast<Uint32*>(static_cast<Uint8*>(a->pixels) + py * a->pitch + px * 4) !=
                        *reinterpret_cast<Uint32*>(static_cast<Uint8*>(b->pixels) + py * b->pitch + px * 4);
        }
        if (a) SDL_FreeSurface(a);
        if (b) SDL_FreeSurface(b);
        return n;
    }
    std::string shotFile(const std::string& name) {
        const std::string f = (dir / (name + ".png")).string();
        EXPECT_TRUE(app->shot(f));
        return f;
    }
};

TEST_F(Look, TheTipCardClosesAtItsButtonByEscapeOrAfterFiveSecondsAndDrawsNoSharedNumber) {
    ASSERT_GE(houseTips().size(), 20u);
    EXPECT_EQ(std::set<std::string>(houseTips().begin(), houseTips().end()).size(), houseTips().size());
    DayScene* d = startDay();
    ASSERT_NE(d, nullptr);
    Game& g = app->game();
    std::set<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        // The day goes on drawing numbers while it runs; the card's own steps draw none.
        const std::mt19937 before = g.run.rng;
        g.svc.adverts->showInterstitial();
        EXPECT_TRUE(g.run.rng == before);
        ASSERT_TRUE(g.svc.adverts->showing());
        const auto st = state();
        EXPECT_TRUE(std::find(st["texts"].begin(), st["texts"].end(), "Hoistling tip") != st["texts"].end());
        for (const auto& t : st["texts"])
            for (const std::string& tip : houseTips())
                if (t == tip) shown.insert(tip);
        EXPECT_EQ(state()["ads"], i + 1);
        // The close control is the touchable "advert", and Escape finds it as the view to close.
        const std::vector<std::string> touch = st["touchables"];
        EXPECT_EQ(keys::dismissTarget(touch), "advert");
        if (i == 0) {
            tap("advert");
        } else if (i == 1) {
            wait(4900);
            EXPECT_TRUE(g.svc.adverts->showing());
            wait(200);
        } else {
            tap(keys::dismissTarget(touch));
        }
        EXPECT_FALSE(g.svc.adverts->showing()) << i;
    }
    // Different tips on following cards.
    EXPECT_EQ(shown.size(), 3u);
}

// Every tip fits its card: between the rider and the close button, inside the card's sides.
TEST_F(Look, EveryTipFitsBetweenTheRiderAndTheCloseButton) {
    opts.displayW = 320; // the shortest screen
    opts.displayH = 480;
    startApp();
    Game& g = app->game();
    std::set<std::string> seen;
    for (int i = 0; i < 200 && seen.size() < houseTips().size(); ++i) {
        g.svc.adverts->showInterstitial();
        const auto layout = state()["layout"];
        const auto button = layout["touchables"]["advert"];
        float riderBottom = 0; // the card's rider: the last sprite drawn
        for (const auto& im : layout["images"])
            if (im.contains("frame")) riderBottom = im["y"].get<float>() + im["h"].get<float>();
        for (const auto& t : layout["texts"]) {
            const std::string text = t["text"];
            if (std::find(houseTips().begin(), houseTips().end(), text) == houseTips().end()) continue;
            seen.insert(text);
            const float top = t["y"], bottom = top + t["h"].get<float>();
            EXPECT_LE(bottom, button["y"].get<float>()) << text;
            EXPECT_GE(top, riderBottom) << text;
            EXPECT_GE(t["x"].get<float>(), 20.f) << text;
            EXPECT_LE(t["x"].get<float>() + t["w"].get<float>(), 300.f) << text;
        }
        tap("advert");
        wait(2000); // with the card's count, a step that reaches every tip in turn
    }
    EXPECT_EQ(seen.size(), houseTips().size());
}

TEST_F(Look, MoodFollowsTheSkyAndWeatherAndDrawsNoSharedNumber) {
    // Daylight rooms by day, darker at dusk and more at night; gloom only with a storm; the soft
    // blue only over the afternoon.
    EXPECT_EQ(moodTargets(2, false, false).rooms, 0.f);
    EXPECT_GT(moodTargets(4, false, false).rooms, 0.f);
    EXPECT_GT(moodTargets(5, false, false).rooms, moodTargets(4, false, false).rooms);
    EXPECT_GT(moodTargets(5, false, false).windows, 0.f);
    EXPECT_EQ(moodTargets(1, false, false).gloom, 0.f);
    EXPECT_GT(moodTargets(1, true, false).gloom, 0.f);
    EXPECT_GT(moodTargets(3, false, false).soften, 0.f);
    EXPECT_EQ(moodTargets(2, false, false).soften, 0.f);
    EXPECT_EQ(moodTargets(4, false, false).soften, 0.f);

    DayScene* d = startDay();
    ASSERT_NE(d, nullptr);
    // The clock stands still, so its own minute does not fade the layers back to the morning's.
    d->clock.holdTimers(true);
    for (int stage = 0; stage <= 5; ++stage)
        for (bool rain : {true, false}) {
            const std::mt19937 before = app->game().run.rng;
            d->mood.update(stage, rain);
            EXPECT_TRUE(app->game().run.rng == before) << stage;
            wait(2100);
        }
    // At night the rooms' tint and the doorways' light are on screen, over the bands.
    const auto layers = d->mood.roomLayers();
    ASSERT_GE(layers.size(), 2u);
    for (Node* n : layers)
        EXPECT_GT(n->alpha, 0.2f);
}

TEST_F(Look, RefusalsAndFloorTapsChangeWhatIsOnScreen) {
    // A floor tap lights the band where it landed.
    startDay();
    wait(100);
    std::string a = shotFile("a");
    const auto band = state()["layout"]["touchables"]["floor.4"];
    tap("floor.4");
    wait(60);
    std::string b = shotFile("b");
    EXPECT_GT(changedPixels(a, b, band["x"], band["y"], band["w"], band["h"]), 500);

    // The shop: a price above the purse looks out of reach, and a tap on it flashes and shakes its row.
    app->set("curXP", 10);
    app->set("tutorials.store", 1);
    app->gotoScene("upgrade");
    wait(1500);
    tapIfShown("advert");
    wait(300);
    a = shotFile("c");
    const auto row = state()["layout"]["touchables"]["row:Skill Point"];
    tap("row:Skill Point");
    EXPECT_EQ(app->game().rec.curXP, 10);
    wait(100);
    b = shotFile("d");
    EXPECT_GT(changedPixels(a, b, 0, row["y"].get<float>() - 10, 320, row["h"].get<float>() + 20), 500);

    // The workshop: a plus with no points left.
    app->set("numSkillPts", 0);
    app->set("tutorials.upgrade", 1);
    app->gotoScene("lift");
    wait(300);
    a = shotFile("e");
    const auto plus = state()["layout"]["touchables"]["speed.plus"];
    tap("speed.plus");
    wait(100);
    b = shotFile("f");
    EXPECT_GT(changedPixels(a, b, 0, plus["y"].get<float>() - 30, 320, 60), 500);
}

// A press tints its band; the touch's move or release takes the tint off again, also when the finger
// slides onto another floor before letting go (and then that release sends the lift nowhere).
TEST_F(Look, AFloorPressSlidOffLeavesNoTintAndNoRequest) {
    DayScene* d = startDay();
    ASSERT_NE(d, nullptr);
    wait(500);
    const auto from = state()["layout"]["touchables"]["floor.4"];
    const auto to = state()["layout"]["touchables"]["floor.3"];
    const float x = 250, y1 = from["y"].get<float>() + 3, y2 = to["y"].get<float>() + 20;
    Engine& eng = app->engine();
    auto touch = [&](Phase p, float y) {
        TouchEvent e;
        e.id = 1;
        e.x = x;
        e.y = y;
        e.phase = p;
        eng.touch(e);
    };
    touch(Phase::Began, y1);
    EXPECT_LT(d->tower.band(4)->tint.a, 1.f) << "pressed: tinted";
    wait(Engine::kFrameMs);
    touch(Phase::Moved, y2); // the first move already lands on the other floor
    touch(Phase::Ended, y2);
    wait(1000);
    for (int f : {3, 4})
        EXPECT_FLOAT_EQ(d->tower.band(f)->tint.a, 1.f) << "floor." << f;
    EXPECT_TRUE(d->lift.requests().empty());
    EXPECT_EQ(d->lift.floor(), 2);
}

} // namespace
} // namespace hl
