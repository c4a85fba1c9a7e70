// What replays rest on: a recorded run's options line is given back and obeyed (the command line
// winning), the wheel and keys of the script act as in the window, and a span of whole
// milliseconds lands the clocks, and the play, on exactly the same values however it is cut.
#include "app/recorder.h"
#include "platform/core/driver.h"
#include "support/game_fixture.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

namespace hl {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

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

// The game reads the device's clocks from inside its timers (the minute tick reseeds the shared
// generator from the wall clock's whole seconds; a day's play time starts from millis). A timer
// reads the time it falls at: where the wait that ran it was cut must not show, at either speed
// and across a suspension.
TEST_F(Replay, ATimerReadsTheClocksAtItsOwnTimeHoweverTheWaitIsCut) {
    using Reads = std::vector<std::array<double, 3>>;
    auto play = [&](const std::function<int()>& cut) {
        startApp();
        Reads reads;
        const System& sys = *app->game().svc.system;
        app->engine().timer(
            10,
            [&] {
                reads.push_back({app->engine().now(), sys.millis(), double(sys.wallSeconds())});
            },
            0, false);
        auto waitCut = [&](int ms) {
            for (int left = ms; left > 0;) {
                const int c = cut();
                const int piece = c > 0 ? std::min(left, c) : left;
                wait(piece);
                left -= piece;
            }
        };
        waitCut(2995);
        command("keydown", {"F"});
        waitCut(2002);
        command("keyup", {"F"});
        waitCut(500);
        app->suspend();
        waitCut(1234);
        app->resume();
        waitCut(2001);
        return reads;
    };
    const Reads whole = play([] { return 0; });
    ASSERT_GT(whole.size(), 700u);
    for (const auto& r : whole) {
        if (r[0] >= 2995) break;
        ASSERT_EQ(r[1], r[0]) << "at first the engine keeps the device's time";
    }
    unsigned x = 11;
    auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7fff; };
    const std::pair<const char*, std::function<int()>> cuts[] = {
        {"single milliseconds", [] { return 1; }},
        {"frames of a loaded machine", [&next] { return 1 + int(next() % 250); }},
    };
    for (const auto& [what, cut] : cuts)
        EXPECT_EQ(play(cut), whole) << what;
}

// A minute recorded in a window (tests/replays/window_minute.scn): taps on the floors, floor keys,
// the wheel, fast-forward held with the key's repeats, the focus lost and found again. Its lines
// with each wait cut into pieces as cut() gives them (0: left whole), the closing quit replaced by
// a dump into file.
std::string cutRecording(const std::function<int()>& cut, const std::string& file) {
    std::ifstream in(fs::path(HOISTLING_SOURCE_DIR) / "tests" / "replays" / "window_minute.scn");
    std::string out, line;
    while (std::getline(in, line)) {
        if (line == "quit") break;
        if (line.rfind("wait ", 0) != 0) {
            out += line + "\n";
            continue;
        }
        for (int left = std::stoi(line.substr(5)); left > 0;) {
            const int c = cut();
            const int piece = c > 0 ? std::min(left, c) : left;
            out += "wait " + std::to_string(piece) + "\n";
            left -= piece;
        }
    }
    return out + "dump " + file + "\nquit\n";
}

// In the window each frame steps the clocks by the real time it took, so a recorded run's waits
// were cut wherever its frames ended (33 or 34 ms, or anything up to 250 ms on a loaded machine);
// the replay steps each wait whole. The run must come out the same either way. (This recording
// failed its replay once: one tick of the day fell just before a turn of the wall clock's second.)
TEST_F(Replay, ARecordedMinuteEndsTheSameHoweverItsWaitsAreCut) {
    auto play = [&](const std::function<int()>& cut) {
        test::TempDir runDir;
        App a(test::makeHeadlessOptions(runDir.path));
        const std::string file = (runDir.path / "run.scn").string(),
                          dump = (runDir.path / "end.json").string();
        std::ofstream(file) << cutRecording(cut, dump);
        EXPECT_EQ(runScript(a, file), 0);
        json d = json::parse(std::ifstream(dump));
        for (const char* k : {"engine", "log", "layout"})
            d.erase(k);
        return d;
    };
    const json whole = play([] { return 0; });
    ASSERT_EQ(whole["scene"], "upgrade") << "the day was played to its end";
    ASSERT_GT(whole["progress"]["curXP"], 900) << "riders were delivered";
    unsigned x = 7;
    auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7fff; };
    int frame = 0;
    const std::pair<const char*, std::function<int()>> cuts[] = {
        {"frames of 33 and 34 ms", [&frame] { return ++frame % 3 ? 33 : 34; }},
        {"frames of a loaded machine", [&next] { return 20 + int(next() % 231); }},
        {"single milliseconds", [] { return 1; }},
    };
    for (const auto& [what, cut] : cuts) {
        const json d = play(cut);
        for (auto it = whole.begin(); it != whole.end(); ++it)
            EXPECT_EQ(d[it.key()], it.value()) << what << ": " << it.key();
        EXPECT_EQ(d.size(), whole.size()) << what;
    }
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
