// Long play: a monkey touching everything on every screen, and a sensible player through many
// days, with the game's invariants checked after every step. HOISTLING_MONKEY_EVENTS and
// HOISTLING_SOAK_DAYS lengthen the runs (soak.sh runs 150 days); HOISTLING_MONKEY_SEED picks the
// monkey's seed.
#include "app/app.h"
#include "platform/core/engine.h"
#include "tests/support/bot.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace hl {
namespace {

long envOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(1L, std::atol(v)) : fallback;
}

// Each test picks its own seed.
struct PlayTest : test::HeadlessTest {};

// Runs the monkey for `events` events (or until `budgetS` seconds have passed) and checks that
// nothing broke and every scene was seen; prints the figures.
void runMonkey(App& app, long events, double budgetS, const char* label) {
    test::Monkey monkey(app, static_cast<unsigned>(envOr("HOISTLING_MONKEY_SEED", 20260615)));
    auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (long i = 0; i < events && elapsed() < budgetS; ++i) {
        monkey.event();
        if (!monkey.invariants().failure().empty() || app.ended()) break;
    }
    double secs = elapsed();
    std::string last;
    for (const std::string& e : monkey.recent())
        last += "\n  " + e;
    EXPECT_EQ(monkey.invariants().failure(), "") << "the last events:" << last;
    std::string seen;
    for (const char* s : {"intro", "title", "cast", "game", "lift", "tower", "upgrade", "minigame"}) {
        EXPECT_GT(monkey.visits().count(s) ? monkey.visits().at(s) : 0, 0) << s << " never visited";
        seen +=
            std::string(" ") + s + "=" + std::to_string(monkey.visits().count(s) ? monkey.visits().at(s) : 0);
    }
    std::printf("[ figures  ] %s: %llu events in %.1f s, %d days started, day %d reached; visits%s\n", label,
                static_cast<unsigned long long>(monkey.events()), secs, monkey.invariants().daysStarted(),
                monkey.maxDay(), seen.c_str());
}

TEST_F(PlayTest, MonkeyOverEveryScreenKeepsTheInvariants) {
    const long events = envOr("HOISTLING_MONKEY_EVENTS", 50000);
    // The monkey saves often (every jump to a prompt day writes keys, each write waits for the
    // disk): in a memory folder when the machine has one, so the run is spent in the game.
    std::unique_ptr<test::TempDir> ram;
    if (std::filesystem::is_directory("/dev/shm")) {
        ram = std::make_unique<test::TempDir>("/dev/shm/hoistling-monkey");
        if (!ram->path.empty()) opts = test::makeHeadlessOptions(ram->path);
    }
    opts.seed = 7;
    App app(opts);
    app.start();
    runMonkey(app, events, 1e9, "monkey");
}

// The same monkey in the game's window, in real time: tests/monkey_xvfb.sh runs it on a virtual
// display (HOISTLING_MONKEY_WINDOW_EVENTS events, at most HOISTLING_MONKEY_WINDOW_SECONDS).
TEST_F(PlayTest, MonkeyInAWindow) {
    if (!std::getenv("HOISTLING_MONKEY_WINDOW_EVENTS")) GTEST_SKIP() << "run by tests/monkey_xvfb.sh";
    opts.headless = false;
    opts.seed = 7;
    App app(opts);
    ASSERT_TRUE(app.openScriptWindow());
    app.start();
    runMonkey(app, envOr("HOISTLING_MONKEY_WINDOW_EVENTS", 1000),
              double(envOr("HOISTLING_MONKEY_WINDOW_SECONDS", 600)), "window monkey");
}

TEST_F(PlayTest, SensiblePlayerGoesDayAfterDayWithoutLeaks) {
    const long days = envOr("HOISTLING_SOAK_DAYS", 10);
    opts.seed = 3;
    App app(opts);
    // A player past the lessons, so the days are the ordinary ones from the start.
    for (const char* t :
         {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor", "tutorials.firstday",
          "tutorials.twitter", "tutorials.upgrade", "tutorials.store", "tutorials.collection"})
        app.set(t, 1);
    app.set("numDays", 2);
    app.start();
    test::Bot bot(app, 11);
    Engine& eng = app.engine();
    auto t0 = std::chrono::steady_clock::now();
    // The engine's counts each time the shop opens: they must not grow from day to day.
    std::vector<std::array<size_t, 4>> atShop;
    std::string last;
    long steps = 0;
    while (bot.daysPlayed() < days && bot.invariants().failure().empty() && steps < days * 20000) {
        bot.step();
        ++steps;
        const std::string& scene = eng.sceneName();
        if (scene == "upgrade" && last != "upgrade") {
            app.wait(500); // the cross-fade is over and the old scene gone
            atShop.push_back({eng.liveNodes(), eng.liveTimers(), eng.liveTransitions(), eng.liveTextures()});
        }
        last = scene;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const ProgressRecord& r = app.game().rec;
    EXPECT_EQ(bot.invariants().failure(), "");
    EXPECT_GE(bot.daysPlayed(), days);
    EXPECT_GT(r.challenge.num, 1 + days / 10) << "the player got nowhere with the challenges";
    EXPECT_GT(r.netWorth, 0);
    // Live objects, timers, transitions and textures after the third shop visit stay within a small
    // margin of what they were then (the shop shows more rows as the tower grows).
    ASSERT_GE(atShop.size(), 3u);
    const char* what[] = {"nodes", "timers", "transitions", "textures"};
    for (size_t v = 3; v < atShop.size(); ++v)
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(atShop[v][k], atShop[2][k] + (k == 0   ? 120
                                                    : k == 3 ? 40
                                                             : 4))
                << what[k] << " grew by visit " << v;
    std::printf("[ figures  ] soak: %d days in %.1f s (%ld steps): day %d, challenge %d, money %.0f, earned "
                "%.0f, floors %d, lift %d/%d/%d, skill points %d; at the last shop nodes %zu timers %zu "
                "transitions %zu textures %zu\n",
                bot.daysPlayed(), secs, steps, r.numDays, r.challenge.num, r.curXP, r.netWorth, r.numFloors,
                r.valSpeed, r.valCapacity, r.valFeatures, r.numSkillPts, atShop.back()[0], atShop.back()[1],
                atShop.back()[2], atShop.back()[3]);
}

} // namespace
} // namespace hl
