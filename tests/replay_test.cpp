// What replays rest on: a recorded run's options line is given back and obeyed (the command line
// winning), the wheel and keys of the script act as in the window, and a span of whole
// milliseconds lands the clocks on exactly the same values however it is cut.
#include "app/recorder.h"
#include "platform/core/driver.h"
#include "support/game_fixture.h"

#include <fstream>

namespace hl {
namespace {

using nlohmann::json;

struct Replay : test::GameHarness {
    int run(const std::string& script) {
        const std::string file = (dir / "run.scn").string();
        std::ofstream(file) << script;
        return runScript(*app, file);
    }
};

TEST_F(Replay, OptionsLineIsGivenBackAndObeyedWithTheCommandLineWinning) {
    GameOptions o;
    o.date = "2027-03-04T05:06:07";
    o.seed = 77;
    o.displayW = 640, o.displayH = 960;
    o.platform = "Android";
    o.online = false;
    EXPECT_EQ(runOptionsLine(o),
              "options date=2027-03-04T05:06:07 seed=77 display=640x960 platform=\"Android\" offline");

    opts.given = {"--seed"};
    opts.seed = 9;
    app = std::make_unique<App>(opts);
    ASSERT_EQ(run(runOptionsLine(o) + "\nstart\n"), 0);
    json s = state();
    EXPECT_EQ(s["runtime"]["whichPlatform"], "Android");
    EXPECT_EQ(app->engine().contentHeight(), 480) << "the display's shape";
    test::TempDir otherDir;
    GameOptions plain = test::makeHeadlessOptions(otherDir.path, 9);
    App other(plain);
    other.start();
    EXPECT_TRUE(app->game().run.rng == other.game().run.rng) << "--seed on the command line wins";
}

TEST_F(Replay, OptionsAfterStartOrUnknownAreRefused) {
    startApp();
    std::string err;
    EXPECT_FALSE(app->options({"seed=3"}, err));
    EXPECT_NE(err.find("before start"), std::string::npos);
    app.reset();
    app = std::make_unique<App>(opts);
    EXPECT_EQ(run("options colour=red\nstart\n"), 1);
    EXPECT_EQ(run("options date=tomorrow\nstart\n"), 1);
}

TEST_F(Replay, WholeMillisecondsLandExactlyHoweverTheSpanIsCut) {
    startApp();
    const double t0 = app->engine().now();
    for (int i = 0; i < 150; ++i)
        wait(33 + i % 2);
    const double afterSmall = app->engine().now() - t0;
    App other(opts);
    other.start();
    const double u0 = other.engine().now();
    other.wait(afterSmall);
    EXPECT_EQ(other.engine().now() - u0, afterSmall);
    EXPECT_EQ(afterSmall, std::floor(afterSmall));
}

TEST_F(Replay, TheWheelScrollsTheListUnderItsPointAndKeysNeedARealName) {
    startApp();
    for (const char* k : {"tutorials.intro", "tutorials.collection"})
        app->set(k, 1);
    app->set("numDays", 5);
    for (int i = 1; i <= 30; ++i)
        app->set("floorunits[" + std::to_string(i) + "].locked", 0);
    app->gotoScene("tower");
    wait(500);
    json before = state()["touchables"];
    command("wheel", {"4", "160", "300"});
    wait(500);
    EXPECT_NE(state()["touchables"], before) << "scrolled down";
    command("wheel", {"-4", "160", "300"});
    wait(500);
    EXPECT_EQ(state()["touchables"], before) << "and back up";
    std::string err;
    EXPECT_FALSE(app->command("keydown", {"NoSuchKey"}, err));
}

TEST(Recorder, LinesTheDriverReadsBack) {
    EXPECT_EQ(Recorder::setLine("numDays", 4), "set numDays 4");
    EXPECT_EQ(Recorder::setLine("availableStoreImage", "icon_3_1"), "set availableStoreImage \"icon_3_1\"");
    EXPECT_EQ(Recorder::setLine("x", json::array()), "") << "not something set can give";
    EXPECT_EQ(Recorder::setLine("two words", 1), "");
    // A content coordinate comes back as the very same float.
    for (float v : {0.1f, 123.456f, 319.99998f, 1.0f / 3.0f})
        EXPECT_EQ(std::strtof(Recorder::coord(v).c_str(), nullptr), v);

    test::TempDir tmp;
    const std::string file = (tmp.path / "r.scn").string();
    Recorder r;
    ASSERT_TRUE(r.open(file));
    r.begin(json{{"sfx", 1}}, "options seed=1");
    r.at(10.7, "press 1 2");
    r.at(10.9, "release 1 2");
    r.at(50, "keydown G");
    r.end(80);
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("set sfx 1\noptions seed=1\nstart\nwait 10\npress 1 2\nrelease 1 2\nwait 40\nkeydown "
                       "G\nwait 30\nquit\n"),
              std::string::npos)
        << all;
}

} // namespace
} // namespace hl
