// The script driver: path lookup, comparisons, and running scripts against a recording host.
#include "app/options.h"
#include "platform/core/driver.h"
#include "platform/core/engine.h"
#include "platform/core/widgets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hl {
namespace {

using nlohmann::json;

// ---- lookupPath ---------------------------------------------------------------------------------

TEST(DriverPath, LongestKeyWinsAtEveryLevel) {
    // The progress object spells the same paths twice with different values, so each result shows
    // which reading was taken: 1 for the dotted key against 7 for the nested one, 0 for the
    // literal floorunits[3].locked against 8 for the array element.
    json doc = json::parse(R"({
        "scene": "title",
        "progress": {
            "tutorials.intro": 1,
            "tutorials": {"intro": 7},
            "floorunits[3].locked": 0,
            "floorunits": [{"locked": 5}, {"locked": 6}, {"locked": 7}, {"locked": 8}],
            "boosters[1]": 2
        },
        "texts": ["Play", "¥120"],
        "day": {"queues": {"3": [{"type": 21, "patience": 4}]}, "lift": {"passengers": []}},
        "alert": null
    })");
    // A path that leads nowhere gives null, the same as a key that holds null. An index past the
    // end, a missing parent and a step into a string all end that way, so none of them is an
    // error.
    struct Case {
        const char* path;
        json want;
    } cases[] = {
        {"progress.tutorials.intro", 1},      // the dotted key, not tutorials -> intro
        {"progress.floorunits[3].locked", 0}, // the literal key, not the array element
        {"progress.floorunits[1].locked", 6}, // no literal key: the array element
        {"progress.boosters[1]", 2},
        {"texts.length", 2},
        {"texts[1]", "¥120"},
        {"texts[1].length", 4}, // characters, not bytes
        {"scene.length", 5},
        {"day.queues.3[0].type", 21},
        {"day.queues.3.length", 1},
        {"day.lift.passengers.length", 0},
        {"progress", doc["progress"]},
        {"alert", nullptr},
        {"texts[2]", nullptr},
        {"missing.thing", nullptr},
        {"progress.tutorials.outro", nullptr},
        {"scene.x", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookupPath(doc, c.path), c.want) << c.path;
}

// ---- compareValues ------------------------------------------------------------------------------

TEST(DriverCompare, EveryOperator) {
    // The actual value stands on the left of the operator. An operator that is not known, or one
    // that does not suit the kinds given, makes the comparison false rather than raising an error.
    struct Case {
        json actual;
        const char* op;
        json expected;
        bool holds;
    } cases[] = {
        {3, "==", 3.0, true},
        {0.1 + 0.2, "==", 0.3, true},
        {3, "==", 4, false},
        {"a", "==", "a", true},
        {0, "==", false, false}, // a flag number is not a boolean
        {nullptr, "==", nullptr, true},
        {json::parse(R"({"a":[1,2]})"), "==", json::parse(R"({"a":[1,2]})"), true},
        {3, "!=", 4, true},
        {3, "!=", 3, false},
        {2, "<", 3, true},
        {3, "<", 3, false},
        {3, "<=", 3, true},
        {4, ">", 3.5, true},
        {3, ">=", 4, false},
        {"b", ">", "a", true},
        {"a", "<", 1, false}, // different kinds never order
        {nullptr, "<", 1, false},
        {json::array({"x", "y"}), "contains", "y", true},
        {json::array({1, 2}), "contains", 2.0, true},
        {json::array({1, 2}), "contains", 3, false},
        {"Day 12 done", "contains", "12 do", true},
        {"hello", "contains", "xyz", false},
        {json::parse(R"({"XW1":100})"), "contains", "XW1", true},
        {5, "contains", 5, false},
        {1, "~=", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareValues(c.actual, c.op, c.expected), c.holds)
            << c.actual.dump() << " " << c.op << " " << c.expected.dump();
}

// ---- running scripts ----------------------------------------------------------------------------

// Records every call; its state document is whatever the test puts there.
class FakeHost : public DriverHost {
  public:
    // One text entry per call, in order. Tests compare the whole list, so a stray or misplaced
    // call fails them as surely as a missing one.
    std::vector<std::string> calls;
    // This is what `expect` reads. set() writes into its "progress" object, so a script can set a
    // key and then check it as progress.KEY.
    json doc = json::object();
    bool answerOk = true;
    // A real engine, not a fake one: taps, drags and reveals work on real nodes, and wait() moves
    // its clock.
    Engine eng{EngineConfig{640, 1136, "assets", true}};

    // Two commands of the game's own, registered as a game registers them.
    FakeHost() {
        // Writes a command back as its name and arguments joined by spaces, such as "spawn 3 5
        // 21". It captures this host's address, so a copied host would go on recording into the
        // first one.
        auto record = [this](const ScriptLine& c, std::string&) {
            std::string s = c.name;
            for (const auto& a : c.args)
                s += " " + a;
            calls.push_back(s);
            return true;
        };
        // An entry is a name, a check and an action. The check returns an empty string to accept
        // the line or the error text to refuse it, and the action runs only after the check has
        // accepted.
        registerCommand({"spawn",
                         [](ScriptLine& c) -> std::string {
                             return numericArgs(c, 3) ? "" : "spawn needs FLOOR DEST KIND";
                         },
                         record});
        registerCommand({"arrivals",
                         [](ScriptLine& c) -> std::string {
                             return c.args.size() == 1 && (c.args[0] == "on" || c.args[0] == "off")
                                        ? ""
                                        : "arrivals needs on or off";
                         },
                         record});
    }

    Engine& engine() override { return eng; }
    void start() override { calls.push_back("start"); }
    bool set(const std::string& key, const json& value, std::string&) override {
        // dump() writes the value as JSON, so a string keeps its quotes in the log: set name "Bo #
        // b". A number and a string of the same digits therefore stay distinct.
        calls.push_back("set " + key + " " + value.dump());
        doc["progress"][key] = value;
        return true;
    }
    void deleteSave() override { calls.push_back("delete-save"); }
    void gotoScene(const std::string& name) override { calls.push_back("goto " + name); }
    void suspend() override { calls.push_back("suspend"); }
    void resume() override { calls.push_back("resume"); }
    void quit() override { calls.push_back("quit"); }
    void restart() override { calls.push_back("restart"); }
    void wait(double ms) override {
        // Rounds to the nearest whole millisecond, so a drag step of 33.33 ms is logged as "wait
        // 33" and tests need not compare fractions.
        calls.push_back("wait " + std::to_string(int(ms + 0.5)));
        // step() takes an absolute time, hence the current time plus the wait. Without this the
        // engine's clock would stand still during scripts.
        eng.step(eng.now() + ms);
    }
    bool answer(int button, std::string& error) override {
        calls.push_back("answer " + std::to_string(button));
        // Only the failing case writes the error. The driver prints this text behind the line's
        // position and ends the script.
        if (!answerOk) error = "no alert is open";
        return answerOk;
    }
    // Overrides the document that the base class builds from registered sections, so tests can put
    // in whatever state they need.
    json state() override { return doc; }
    void afterDump() override { calls.push_back("afterDump"); }
    bool shot(const std::string& file) override {
        calls.push_back("shot " + file);
        return true;
    }
};

class DriverRun : public ::testing::Test {
  protected:
    // Each test gets a new host, but runs within one test share it. Tests that run several scripts
    // clear the calls in between.
    FakeHost host;
    // The test's name is part of the file name, so two tests do not write over each other's
    // script. gtest sets the current test before it builds the fixture, which is why an
    // initialiser can ask for it.
    std::string file = (std::filesystem::temp_directory_path() /
                        ("driver_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".scn"))
                           .string();
    // What the latest run() wrote to stderr. Each run replaces it.
    std::string err;
    void TearDown() override { std::remove(file.c_str()); }

    // Writes the script to the file, runs it against the host and returns the driver's exit code.
    // Stdout is captured and dropped, which keeps the output of `dump` out of the test log, while
    // stderr is kept in err.
    int run(const std::string& script) {
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before runScript opens the file.
        std::ofstream(file) << script;
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        int rc = runScript(host, file);
        ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return rc;
    }
    std::string at(int line) const { return file + ":" + std::to_string(line) + ": "; }
};

TEST_F(DriverRun, BadLinesAreReportedWithTheirNumbersAndNothingRuns) {
    int rc = run("start\n"
                 "# a comment\n"
                 "\n"
                 "bogus 1\n"
                 "wait soon\n"
                 "expect scene ~ 1\n"
                 "expect scene == not-json\n"
                 "set numDays\n"
                 "arrivals maybe\n"
                 "answer 0\n"
                 "drag 1 2 3\n"
                 "wait 10   # trailing comment is fine\n");
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(host.calls.empty()) << "a script with bad lines runs nothing";
    EXPECT_NE(err.find(at(4) + "unknown command: bogus"), std::string::npos) << err;
    // Only the position is compared here, so the wording of these messages is free to change.
    for (int line : {5, 6, 7, 8, 9, 10, 11})
        EXPECT_NE(err.find(at(line)), std::string::npos) << line << "\n" << err;
    // The good lines, the comment and the blank line must not be blamed for their neighbours'
    // mistakes.
    for (int line : {1, 2, 3, 12})
        EXPECT_EQ(err.find(at(line)), std::string::npos) << line << "\n" << err;
}

TEST_F(DriverRun, CommandsReachTheHostAndFalseExpectationsAreCounted) {
    int rc = run("set numDays 3\n"
                 "set name \"Bo # b\"\n"
                 "start\n"
                 "wait 100\n"
                 "expect progress.numDays == 3\n"
                 "expect progress.numDays > 5\n"
                 "expect progress.name contains \"o # b\"\n"
                 "dump\n"
                 "spawn 3 5 21\n"
                 "arrivals off\n"
                 "goto lift\n"
                 "suspend\n"
                 "resume\n"
                 "answer 2\n"
                 "shot /tmp/x.png\n"
                 "delete-save\n"
                 "restart\n"
                 "quit\n"
                 "wait 5\n");
    EXPECT_EQ(rc, 1);
    // Expectations are answered from the document and leave no call, and `dump` shows only through
    // afterDump. The final `wait 5` is absent because `quit` ends the script.
    std::vector<std::string> want = {
        "set numDays 3", "set name \"Bo # b\"", "start",       "wait 100", "afterDump",
        "spawn 3 5 21",  "arrivals off",        "goto lift",   "suspend",  "resume",
        "answer 2",      "shot /tmp/x.png",     "delete-save", "restart",  "quit"};
    EXPECT_EQ(host.calls, want) << "nothing runs after quit";
    // A failed expectation repeats its line and adds the value found, here 3. It raises the exit
    // code to 1 without stopping the run.
    EXPECT_NE(err.find(at(6) + "expect progress.numDays > 5 failed: it is 3"), std::string::npos) << err;
    EXPECT_EQ(err.find(at(5)), std::string::npos) << err;
    EXPECT_EQ(err.find(at(7)), std::string::npos) << err;
}

TEST_F(DriverRun, AllExpectationsHoldingExitsZero) {
    // This replaces the whole document, so there is no "progress" in it and nothing named
    // "missing" either. The last expectation holds because an absent path reads as null.
    host.doc = json::parse(R"({"scene": "title", "texts": ["Play"]})");
    EXPECT_EQ(run("expect scene == \"title\"\nexpect texts contains \"Play\"\nexpect missing == null\n"), 0)
        << err;
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(DriverRun, ACommandThatCannotBeCarriedOutEndsTheScript) {
    host.answerOk = false;
    // Unlike a false expectation, a command that fails stops everything after it, so the `wait 10`
    // is never reached.
    EXPECT_EQ(run("answer 1\nwait 10\n"), 1);
    // The host was asked and then refused, so the call itself is on record.
    EXPECT_EQ(host.calls, std::vector<std::string>{"answer 1"});
    EXPECT_NE(err.find(at(1) + "no alert is open"), std::string::npos) << err;

    host.calls.clear();
    // The name is looked up before any touch is sent. With no such node the line fails by itself
    // and the host hears nothing, not even the wait.
    EXPECT_EQ(run("tap button_nowhere\nwait 10\n"), 1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_NE(err.find(at(1)), std::string::npos) << err;

    host.calls.clear();
    EXPECT_EQ(run("release\nwait 10\n"), 1) << "a release with no touch in progress";
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(DriverRun, TheGamesOwnCommandsAreCheckedAndRunFromTheirEntries) {
    // A command the game adds that fails when run, and an entry that tries to take a driver's name.
    host.registerCommand({"jam", nullptr, [](const ScriptLine&, std::string& error) {
                              error = "jam: the lift is stuck";
                              return false;
                          }});
    // The driver's own commands come first. If this entry were used, the last case below would log
    // "the game's wait" instead of "wait 10".
    host.registerCommand({"wait", nullptr, [this](const ScriptLine&, std::string&) {
                              host.calls.push_back("the game's wait");
                              return true;
                          }});
    struct Case {
        const char* script;
        int rc;
        std::vector<std::string> calls;
        const char* error; // at line 1, or nullptr for none
    } cases[] = {
        {"bogus 1\n", 1, {}, "unknown command: bogus"},
        {"spawn 3 5\nwait 10\n", 1, {}, "spawn needs FLOOR DEST KIND"},
        {"arrivals sometimes\n", 1, {}, "arrivals needs on or off"},
        {"spawn 3 5 21\narrivals on\n", 0, {"spawn 3 5 21", "arrivals on"}, nullptr},
        {"jam\nwait 10\n", 1, {}, "jam: the lift is stuck"},
        {"wait 10\n", 0, {"wait 10"}, nullptr},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        // The message reads err only after run() has returned, so it shows the errors of this
        // script and not those of the one before.
        EXPECT_EQ(run(c.script), c.rc) << c.script << err;
        EXPECT_EQ(host.calls, c.calls) << c.script;
        if (c.error)
            EXPECT_NE(err.find(at(1) + c.error), std::string::npos) << c.script << err;
        else
            EXPECT_TRUE(err.empty()) << c.script << err;
    }
    // The same entries answer a direct call.
    host.calls.clear();
    // command() takes the name and arguments without a script file, and applies the same check
    // before the action. The errors come without a file position, and the refused calls add
    // nothing to the log.
    EXPECT_TRUE(host.command("arrivals", {"off"}, err));
    EXPECT_FALSE(host.command("arrivals", {"maybe"}, err));
    EXPECT_EQ(err, "arrivals needs on or off");
    EXPECT_FALSE(host.command("bogus", {}, err));
    EXPECT_EQ(err, "unknown command: bogus");
    EXPECT_EQ(host.calls, std::vector<std::string>{"arrivals off"});
}

TEST(DriverSections, TheDefaultDocumentIsTheSectionsInTheirOrder) {
    // state() is left alone here, unlike in FakeHost, so the test sees the document the base class
    // puts together.
    struct SectionHost : DriverHost {
        Engine eng{EngineConfig{640, 1136, "assets", true}};
        Engine& engine() override { return eng; }
        void start() override {}
        bool set(const std::string&, const json&, std::string&) override { return true; }
        void deleteSave() override {}
        void gotoScene(const std::string&) override {}
        void suspend() override {}
        void resume() override {}
        void quit() override {}
        void restart() override {}
        void wait(double) override {}
        bool answer(int, std::string&) override { return false; }
        bool shot(const std::string&) override { return false; }
    } host;
    // Sections run in the order they were registered, all on one document. The next one reads the
    // count of 1 set here and makes it 2; the other way round it would find no number to read.
    host.registerSection([](json& d) { d["scene"] = "title", d["count"] = 1; });
    // A later section sees and may build on what the earlier ones wrote.
    host.registerSection([](json& d) { d["count"] = d["count"].get<int>() + 1; });
    // The byte FF is never valid in UTF-8, and the JSON library throws when asked to write such a
    // string. state() has to replace it with U+FFFD, the three bytes EF BF BD, before the document
    // goes out.
    host.registerSection([](json& d) { d["feed"] = "Sale \xff now"; });
    json doc = host.state();
    EXPECT_EQ(doc["scene"], "title");
    EXPECT_EQ(doc["count"], 2);
    EXPECT_EQ(doc["feed"], "Sale \xef\xbf\xbd now") << "the document is always writable";
}

// A touchable that records the touches it receives.
struct Recorder {
    // Touches in the order they came. The nodes' handlers hold this recorder's address, so it has
    // to live as long as touches can reach them.
    std::vector<TouchEvent> events;
    RectShape* make(Engine& eng, const std::string& name, float x, float y) {
        RectShape* r = eng.newRect(eng.stage(), 40, 20);
        r->x = x;
        r->y = y;
        r->name = name;
        // Like a control: it holds the focus from touch-down to the end.
        r->onTouch = [this](Node& self, const TouchEvent& e) {
            events.push_back(e);
            // Focus is kept per touch id and sends later phases here even when the finger has left
            // the node. In the drag below, the first move is already at x 123.3, outside a
            // rectangle that spans 80 to 120.
            if (e.phase == Phase::Began) self.engine().setFocus(&self, e.id);
            // A cancelled touch must give the focus back too, or the node would go on holding that
            // touch id.
            if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) self.engine().setFocus(nullptr, e.id);
            return true;
        };
        return r;
    }
};

TEST_F(DriverRun, TapPressAndDragDeliverTouches) {
    Recorder rec;
    rec.make(host.eng, "row:Coffee Shop", 100, 200);
    // A name may hold spaces without quotes: the rest of the line is the target. The `press` below
    // shows that quotes work as well.
    ASSERT_EQ(run("tap row:Coffee Shop\n"), 0) << err;
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0].phase, Phase::Began);
    EXPECT_EQ(rec.events[1].phase, Phase::Ended);
    EXPECT_FLOAT_EQ(rec.events[0].x, 100); // the centre of the touchable
    EXPECT_FLOAT_EQ(rec.events[0].y, 200);

    rec.events.clear();
    // The touch stays down from one command to the next. A finger that does not move sends no
    // Moved event, so 50 ms of waiting still leaves just the two ends.
    ASSERT_EQ(run("press \"row:Coffee Shop\"\nwait 50\nrelease\n"), 0) << err;
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].phase, Phase::Ended);

    rec.events.clear();
    host.calls.clear();
    // The arguments are the start point, the end point and the time in milliseconds. 100 ms is
    // split into three steps of 33.33, each moving x by 33.3 and y by 20.
    ASSERT_EQ(run("drag 90 200 190 260 100\n"), 0) << err;
    // Three frame steps of about 33 ms, moving evenly, then the end where the finger stopped.
    ASSERT_EQ(rec.events.size(), 5u);
    EXPECT_EQ(rec.events[0].phase, Phase::Began);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(rec.events[i].phase, Phase::Moved);
    EXPECT_NEAR(rec.events[1].x, 90 + 100 / 3.f, 0.01);
    EXPECT_NEAR(rec.events[3].y, 260, 0.01);
    EXPECT_EQ(rec.events[4].phase, Phase::Ended);
    // The end event still carries where the touch began, not where the last move left it.
    EXPECT_FLOAT_EQ(rec.events[4].xStart, 90);
    // A drag passes its time through the host's wait, so the engine's clock moves between the
    // steps.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wait 33", "wait 33", "wait 33"}));

    // A point inside nothing touchable is still a tap; a hidden touchable is not a target.
    rec.events.clear();
    EXPECT_EQ(run("tap 5 5\n"), 0) << err;
    EXPECT_TRUE(rec.events.empty());
    // findNamed is used before the node is hidden. Afterwards a tap by name must fail, though the
    // node is still on the stage.
    host.eng.findNamed("row:Coffee Shop")->visible = false;
    EXPECT_EQ(run("tap row:Coffee Shop\n"), 1);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(DriverRun, RevealScrollsTheClippedListHoldingTheTarget) {
    Recorder rec;
    Group* window = host.eng.newGroup(host.eng.stage());
    window->y = 100;
    // The clip is in the group's own coordinates. With y at 100 the window shows 100 to 300 on the
    // stage, which the checks below rely on.
    window->clip = Bounds{0, 0, 320, 200};
    Group* content = host.eng.newGroup(*window);
    for (int i = 0; i < 20; ++i) {
        RectShape* row = rec.make(host.eng, "row:" + std::to_string(i), 160, 0);
        // make() puts the row on the stage first, and this moves it into the list. Its y is set
        // afterwards, so that it counts from the top of the content.
        content->insert(row);
        row->y = 25 + 50.f * i;
    }
    ASSERT_EQ(run("reveal row:15\ntap row:15\n"), 0) << err;
    ASSERT_EQ(rec.events.size(), 2u);
    // Before the scroll, row 15 has its centre at 775 in the content, far below the window's 200
    // points. The tap landing on it shows that reveal moved the list and not just the row.
    Bounds b = host.eng.findNamed("row:15")->contentBounds();
    EXPECT_GE(b.yMin, 100);
    EXPECT_LE(b.yMax, 300);
    // The list's end stays at the window's foot: no gap under the last row.
    ASSERT_EQ(run("reveal row:19\n"), 0) << err;
    // The last row's bottom edge is at 985 in the content. Scrolled by -785 it lands on 100 - 785
    // + 985 = 300, the foot of the window.
    Bounds last = host.eng.findNamed("row:19")->contentBounds();
    EXPECT_NEAR(last.yMax, 300, 0.01);

    EXPECT_EQ(run("reveal row:nothing\n"), 1);
    EXPECT_NE(err.find(at(1)), std::string::npos) << err;
}

TEST_F(DriverRun, RevealAsksTheScrollListToScroll) {
    Recorder rec;
    ListDef def;
    def.top = 100;
    def.height = 200;
    // Called by the list to fill a row. It captures locals by reference, so the recorder must
    // outlive any drawing of rows.
    def.onRowRender = [&](Group& row, int index, float rowW, float rowH) {
        RectShape* r = rec.make(host.eng, "row:" + std::to_string(index), rowW / 2, rowH / 2);
        row.insert(r);
    };
    ScrollList* list = ScrollList::create(host.eng, host.eng.stage(), def);
    for (int i = 0; i < 20; ++i)
        list->insertRow(50);
    // The row has to be out of view to begin with, or reveal would have nothing to do and the test
    // would prove nothing.
    ASSERT_FALSE(list->rowVisible(12));
    ASSERT_EQ(run("reveal row:12\ntap row:12\n"), 0) << err;
    Bounds b = host.eng.findNamed("row:12")->contentBounds();
    EXPECT_GE(b.yMin, 100 - 0.5);
    EXPECT_LE(b.yMax, 300 + 0.5);
    // Scrolling down makes scrollY negative. Row 12 starts at 600 in a list that shows 200 points,
    // so an unmoved list could not show it.
    EXPECT_LT(list->scrollY(), 0);
    // Both events come from the tap. Reveal sends no touches of its own.
    EXPECT_EQ(rec.events.size(), 2u);
}

} // namespace
} // namespace hl

// ---- the command line ---------------------------------------------------------------------------

namespace hl {
namespace {

// Runs the real option parser on a made-up command line and hands back its result, with the exit
// code in code. If out is given, it receives stdout followed by stderr, so callers need not know
// which stream a message used.
std::optional<GameOptions> parse(std::vector<std::string> args, int& code, std::string* out = nullptr) {
    args.insert(args.begin(), "hoistling");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the parser has
    // returned.
    for (auto& a : args)
        argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto o = parseOptions(int(argv.size()), argv.data(), &code);
    std::string so = ::testing::internal::GetCapturedStdout();
    std::string se = ::testing::internal::GetCapturedStderr();
    if (out) *out = so + se;
    return o;
}

TEST(DriverOptions, HeadlessDefaultsAndEveryValue) {
    int code = -1;
    auto o = parse({"--headless", "--script", "a.scn"}, code);
    ASSERT_TRUE(o);
    EXPECT_EQ(code, 0);
    // Headless runs start from a fixed date and seed and are offline, so a script gives the same
    // result on any day and any machine.
    EXPECT_EQ(o->date, "2026-06-15T10:00:00");
    EXPECT_EQ(o->seed, 1u);
    EXPECT_EQ(o->online, false);

    auto w = parse({}, code);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->date.empty()) << "a window run reads the real date";
    EXPECT_FALSE(w->seed);
    EXPECT_FALSE(w->online) << "a window run probes";

    // A value may follow its option as the next argument or after an equals sign, as --date shows.
    // --headless comes after --date, --seed and --online here, and its defaults must not replace
    // what they gave.
    o = parse({"--display",      "768x1024",     "--date=2030-02-28T23:59:59",
               "--seed",         "42",           "--online",
               "--scene",        "demo",         "--window",
               "360x640",        "--fullscreen", "--mute",
               "--keep-running", "--headless",   "--probe",
               "127.0.0.1:8080", "--platform",   "Android",
               "--model",        "Kindle Fire"},
              code);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->displayW, 768);
    EXPECT_EQ(o->displayH, 1024);
    EXPECT_EQ(o->date, "2030-02-28T23:59:59");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->online, true);
    EXPECT_EQ(o->scene, "demo");
    EXPECT_EQ(o->windowW, 360);
    EXPECT_TRUE(o->fullscreen && o->mute && o->keepRunning && o->headless);
    EXPECT_EQ(o->model, "Kindle Fire");
}

TEST(DriverOptions, HelpVersionAndMistakes) {
    int code = -1;
    std::string out;
    EXPECT_FALSE(parse({"--version"}, code, &out));
    EXPECT_EQ(code, 0);
    // out joins both streams, so an exact match also shows that nothing was written to stderr.
    EXPECT_EQ(out, "Hoistling 1.1.1\n");
    EXPECT_FALSE(parse({"--help"}, code, &out));
    EXPECT_EQ(code, 0);
    for (const char* opt :
         {"--data-dir", "--feed-url", "--refuse-signin", "--amazon-build", "--keep-running"})
        EXPECT_NE(out.find(opt), std::string::npos) << opt;

    // Among these are a width of zero, a day that February lacks, a seed beyond 32 bits, a port
    // above 65535, an option at the end without its value, a value on a plain switch and an
    // argument that is no option at all.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--display", "640"},
        {"--display", "0x1136"},
        {"--window", "axb"},
        {"--date", "2026-02-30T10:00:00"},
        {"--date", "2026-06-15 10:00:00"},
        {"--seed", "-1"},
        {"--seed", "99999999999"},
        {"--probe", "localhost"},
        {"--probe", "localhost:70000"},
        {"--script"},
        {"--mute=yes"},
        {"stray"},
    };
    for (const auto& args : bad) {
        // Reset for each case, so the 2 must come from this call and not from the one before.
        code = -1;
        EXPECT_FALSE(parse(args, code, &out)) << args[0];
        EXPECT_EQ(code, 2) << args[0];
        EXPECT_NE(out.find(args[0]), std::string::npos) << "the error names the option: " << out;
    }
}

// The date and the probe's target each have one reading: the command line's, the `options`
// line's and start-up's.
TEST(DriverOptions, OneReadingOfTheDateAndOfTheProbe) {
    // The edges of what counts as a date: 2028 is a leap year and 2027 is not, 1970 is the first
    // year taken, seconds stop at 59 and hours at 23, and each part needs its full number of
    // digits.
    struct DateCase {
        const char* text;
        bool valid;
    } dates[] = {
        {"2028-02-29T23:59:59", true},  {"1970-01-01T00:00:00", true},  {"2027-02-29T10:00:00", false},
        {"1969-12-31T23:59:59", false}, {"2026-06-15 10:00:00", false}, {"2026-06-15T10:00:60", false},
        {"2026-6-15T10:00:00", false},  {"2026-06-15T24:00:00", false}, {"", false},
    };
    for (const auto& c : dates) {
        auto d = parseDate(c.text);
        EXPECT_EQ(d.has_value(), c.valid) << c.text;
        int code = -1;
        EXPECT_EQ(parse({"--date", c.text}, code).has_value(), c.valid) << c.text;
        // Fresh options for each text: a date given earlier on the command line would win and hide
        // the result of this call.
        GameOptions o;
        std::string err;
        EXPECT_EQ(applyRunOption(o, "date", c.text, &err), c.valid) << c.text;
        // A refused date leaves the field as it was, which is empty here.
        EXPECT_EQ(o.date, c.valid ? c.text : "") << c.text;
    }
    // All six parts differ, so two that were swapped would show.
    auto leap = parseDate("2028-02-29T23:59:58");
    ASSERT_TRUE(leap);
    EXPECT_EQ((std::vector<int>{leap->year, leap->month, leap->day, leap->hour, leap->minute, leap->second}),
              (std::vector<int>{2028, 2, 29, 23, 59, 58}));

    // The port is what follows the last colon, which keeps the colons of [::1] in the host. It
    // must be plain digits from 1 to 65535; a sign or a space is refused even though common number
    // parsers would let it through.
    struct ProbeCase {
        const char* text;
        const char* host; // nullptr: malformed
        int port;
    } probes[] = {
        {"127.0.0.1:8080", "127.0.0.1", 8080},
        {"[::1]:1", "[::1]", 1},
        {"localhost:65535", "localhost", 65535},
        {"localhost", nullptr, 0},
        {":80", nullptr, 0},
        {"h:0", nullptr, 0},
        {"h:65536", nullptr, 0},
        {"h:+80", nullptr, 0},
        {"h: 80", nullptr, 0},
        {"h:", nullptr, 0},
    };
    for (const auto& c : probes) {
        auto hp = parseHostPort(c.text);
        ASSERT_EQ(hp.has_value(), c.host != nullptr) << c.text;
        if (hp) {
            EXPECT_EQ(hp->host, c.host);
            EXPECT_EQ(hp->port, c.port);
        }
        int code = -1;
        EXPECT_EQ(parse({"--probe", c.text}, code).has_value(), c.host != nullptr) << c.text;
    }
}

// A recorded run's `options` line takes the command line's readings, and leaves what the command
// line gave as it was.
TEST(DriverOptions, TheOptionsLineUsesTheSameTableAndTheCommandLineWins) {
    int code = -1;
    // --seed and --offline count as given by the user, so the calls below are accepted but change
    // neither. The display size and the platform were not given and take the new values.
    auto o = parse({"--seed", "9", "--offline"}, code);
    ASSERT_TRUE(o);
    std::string err;
    EXPECT_TRUE(applyRunOption(*o, "seed", "5", &err)) << err;
    EXPECT_TRUE(applyRunOption(*o, "online", "", &err)) << err;
    EXPECT_TRUE(applyRunOption(*o, "display", "768x1024", &err)) << err;
    EXPECT_TRUE(applyRunOption(*o, "platform", "Android", &err)) << err;
    EXPECT_EQ(o->seed, 9u);
    EXPECT_EQ(o->online, false);
    EXPECT_EQ(o->displayW, 768);
    EXPECT_EQ(o->platform, "Android");
    // The seed was given on the command line, yet a bad value for it is still an error. probe and
    // mute are options on the command line only, so the `options` line does not know them.
    struct Bad {
        const char* key;
        const char* value;
        const char* error;
    } bad[] = {
        {"seed", "x", "options: seed wants a whole number"},
        {"display", "7", "options: display wants WxH"},
        {"offline", "yes", "options: offline takes no value"},
        {"probe", "127.0.0.1:80", "options: unknown option 'probe'"},
        {"mute", "", "options: unknown option 'mute'"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(applyRunOption(*o, b.key, b.value, &err)) << b.key;
        // rfind from position 0 matches only at the start, so a message may go on after this text.
        EXPECT_EQ(err.rfind(b.error, 0), 0u) << err;
    }
}

} // namespace
} // namespace hl
