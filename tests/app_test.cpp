// The application on the headless backend: start-up, the lifecycle, the driver host and the game
// service calls.
#include "app/app.h"
#include "game/game_service_calls.h"
#include "game/settings.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using nlohmann::json;

namespace hl {
namespace {

// Runs the application without a window and judges it mostly by the JSON that state() returns. A
// test adjusts opts, builds an App from them, may put values into the save with set, then calls
// start and moves time on with wait, suspend and resume. Options have to be changed before the App
// is built. Apps built from the same opts share a data directory, so a second one finds what the
// first saved unless the test picks another directory. Some tests reach past the JSON into
// app.game() for the progress record, the run values and the services, and others feed small
// script files to the driver through runLines.
struct AppCoreTest : test::HeadlessTest {
    // rfind with position 0 can match at the very beginning alone, so this is a prefix test:
    // "Couldn't load settings: " matches whatever reason follows it. An empty log gives false.
    static bool hasLine(const json& log, const std::string& prefix) {
        for (const auto& l : log)
            if (l.get<std::string>().rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(AppCoreTest, FirstRunSwitchesSoundOnAndSavesIt) {
    App app(opts);
    app.start();
    json s = app.state();
    EXPECT_EQ(s["progress"]["sfx"], 1);
    EXPECT_EQ(s["progress"]["music"], 1);
    EXPECT_EQ(s["saved"]["sfx"], 1);
    EXPECT_EQ(s["saved"]["music"], 1);
    // A braced list of plain strings becomes a JSON array, so this checks the order of the writes
    // too: sfx first, then music.
    EXPECT_EQ(s["writes"], json({"sfx", "music"}));
    EXPECT_EQ(s["scene"], "intro");
    EXPECT_TRUE(s["music"].is_null()); // the intro starts the music itself, later
    EXPECT_TRUE(hasLine(s["log"], "Couldn't load settings: "));
    for (const char* key : {"scene", "progress", "store", "saved", "writes", "runtime", "alert", "texts",
                            "touchables", "sounds", "music", "ads", "opened", "achievements", "leaderboard",
                            "notifications", "badge", "log", "engine"})
        EXPECT_TRUE(s.contains(key)) << key;
    // The next dump shows only what was written since.
    app.afterDump();
    // The comparison is with an empty array, so a null or absent list of writes would fail as
    // well.
    EXPECT_EQ(app.state()["writes"], json::array());
}

TEST_F(AppCoreTest, AnotherAppsMusicLeavesTheGameSilentAndNothingSaved) {
    opts.otherAudio = true;
    App app(opts);
    app.start();
    json s = app.state();
    EXPECT_EQ(s["progress"]["sfx"], 0);
    EXPECT_EQ(s["progress"]["music"], 0);
    // Null means there is no save at all. The zeros above live in the progress record alone, so a
    // later start without the other audio is not bound by them.
    EXPECT_TRUE(s["saved"].is_null());
    EXPECT_EQ(s["writes"], json::array());
}

TEST_F(AppCoreTest, AReturningPlayerGetsTheTitleWithTheMainTrack) {
    App app(opts);
    app.set("numDays", 2);
    app.set("sfx", 1);
    app.set("music", 1);
    app.set("valLobby", 3);
    app.start();
    json s = app.state();
    EXPECT_EQ(s["scene"], "title");
    EXPECT_EQ(s["music"], "mus_maintrack");
    EXPECT_TRUE(hasLine(s["log"], "Loaded settings"));
    // The lobby's title follows its stored value: valLobby 3 must show up as "Modern Lobby" in
    // floorunits[2], while a new game, tested further down, has plain "Lobby" there.
    EXPECT_EQ(app.game().rec.floorunits[2].title, "Modern Lobby");
    EXPECT_EQ(s["writes"], json::array()); // the stored sound choice is read, not rewritten

    // Music off: the title, silently.
    App quiet(opts);
    // This App is built from the same opts, so the save still holds the numDays of 2 stored above.
    // Changing the music key alone leaves the title as the expected scene and takes away just the
    // track.
    quiet.set("music", 0);
    quiet.start();
    EXPECT_EQ(quiet.state()["scene"], "title");
    EXPECT_TRUE(quiet.state()["music"].is_null());
}

TEST_F(AppCoreTest, RiderSheetsFollowTheHighResolutionRule) {
    // The same sheets are checked on a large and a small display: 640x1136 must load frames 60
    // wide, 320x480 frames 30 wide. The options are set before each App is built, since a running
    // one is not expected to change its sheets.
    for (auto [w, h, frame] : {std::tuple{640, 1136, 60}, std::tuple{320, 480, 30}}) {
        opts.displayW = w;
        opts.displayH = h;
        App app(opts);
        app.start();
        const RunValues& run = app.game().run;
        for (int k = 1; k <= 71; ++k) {
            // Stops the test on an unloaded sheet, because the next lines dereference both
            // pointers. Kinds count from 1, so slot 0 is not looked at.
            ASSERT_TRUE(run.sheet[k] && run.sheetaway[k]) << "kind " << k;
            EXPECT_EQ(run.sheet[k]->frameW, frame);
            EXPECT_EQ(run.sheet[k]->numFrames, 16);
            EXPECT_EQ(run.sheetaway[k]->numFrames, 4);
        }
    }
}

TEST_F(AppCoreTest, TwoSuspendsLeaveOneReminderDueADayAfterTheSecond) {
    App app(opts);
    app.start();
    app.wait(1000);
    app.suspend();
    app.wait(60000);
    app.resume();
    app.wait(3000);
    // Read just before suspending, so that the due time can be worked out exactly. The wall clock
    // includes the 60 seconds spent away, unlike the engine's clock checked at the end.
    int64_t leftAt = app.game().svc.system->wallSeconds();
    app.suspend();
    json n = app.state()["notifications"];
    // One entry, not two: the reminder from the first suspend must be gone. The check has to stop
    // the test on failure, as n[0] is read next.
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]["seconds"], 86400);
    EXPECT_EQ(n[0]["due"], leftAt + 86400);
    EXPECT_EQ(n[0]["text"], "Your Mippozens are waiting! Ready to start your day?");
    EXPECT_EQ(n[0]["badge"], 1);
    EXPECT_EQ(n[0]["sound"], "alarm.caf");
    // The engine's clock stood still while the game was away.
    EXPECT_NEAR(app.engine().now(), 4000, Engine::kFrameMs);
}

TEST_F(AppCoreTest, ResumeClearsTheBadgeAndTheAmazonBuildSchedulesNothing) {
    {
        App app(opts);
        app.start();
        app.game().svc.system->setBadge(3);
        app.suspend();
        app.resume();
        EXPECT_EQ(app.state()["badge"], 0);
    }
    opts.amazonBuild = true;
    opts.dataDir = (dir / "data2").string(); // pending reminders are kept beside the save
    App app(opts);
    app.start();
    // In the ordinary build this suspend would leave a reminder due in a day, as the test above
    // shows. Here the list must stay empty, even after quit.
    app.suspend();
    app.quit();
    EXPECT_EQ(app.state()["notifications"], json::array());
    EXPECT_FALSE(app.state()["runtime"]["loggedIntoGC"].get<bool>());
}

// A reminder falling due while the game is away is shown by the system: the icon gets its badge,
// and coming back brings no in-game alert for it.
TEST_F(AppCoreTest, AReminderDueWhileSuspendedSetsTheBadgeAndNoAlert) {
    App app(opts);
    app.set("numDays", 2);
    app.start();
    app.suspend();
    // Scheduled after suspend, so that it falls due while the game is away: 5 seconds ahead, and
    // the wait of 6000 ms goes past it. The reminder suspend made itself is a day off and stays
    // pending.
    app.game().svc.notifications->schedule({5, 0, "Back soon?", 1, "alarm.caf"});
    app.wait(6000);
    json s = app.state();
    EXPECT_EQ(s["badge"], 1);
    EXPECT_EQ(s["notifications"].size(), 1u) << "only the day's reminder is left";
    app.resume();
    // Gives an alert time to appear after the resume; checking at once could miss one that is
    // raised a little later.
    app.wait(100);
    s = app.state();
    EXPECT_TRUE(s["alert"].is_null()) << s["alert"].dump();
    EXPECT_EQ(s["badge"], 0); // reset on resume
}

TEST_F(AppCoreTest, NewGameKeepsOnlyTheSoundChoice) {
    App app(opts);
    app.start();
    app.set("numDays", 5);
    app.set("curXP", 900);
    app.set("valLobby", 4);
    Game& g = app.game();
    // The record and the settings store are separate copies, so the test changes both, as a
    // player's switch would have to. Otherwise newGame could find two different sound choices.
    g.rec.sfx = g.rec.music = 0; // the player switched sound off
    g.settings.set("sfx", 0);
    g.settings.set("music", 0);
    newGame(g);
    // Nested pairs become a JSON object, and the whole save is compared with it. A leftover key
    // such as curXP or valLobby would therefore fail the test, not just a wrong sound value.
    EXPECT_EQ(app.state()["saved"], json({{"sfx", 0}, {"music", 0}}));
    EXPECT_EQ(g.rec.numDays, 1);
    EXPECT_EQ(g.rec.curXP, 0);
    // The record goes back to its starting values, which are not all zero: day 1 and one skill
    // point, with no experience.
    EXPECT_EQ(g.rec.numSkillPts, 1);
    EXPECT_EQ(g.rec.sfx, 0);
    EXPECT_EQ(g.rec.floorunits[2].title, "Lobby");
}

TEST_F(AppCoreTest, SetBeforeAndAfterStartAndRestartKeepTheSave) {
    App app(opts);
    app.set("numSkillPts", "3"); // into the file start-up loads, not the game's writes
    app.start();
    // The file keeps the value as the string it was given, and JSON does not treat "3" as equal to
    // 3. The conversion to a number shows once the record is loaded, at the end of this test.
    EXPECT_EQ(app.state()["saved"]["numSkillPts"], "3");
    EXPECT_EQ(app.state()["writes"], json({"sfx", "music"}));
    // After start, one set reaches three places: the live record, the store and the list of
    // writes. The checks below look at each of them.
    app.set("curXP", 500);
    json s = app.state();
    EXPECT_EQ(s["progress"]["curXP"], 500);
    EXPECT_EQ(s["store"]["curXP"], 500);
    EXPECT_EQ(s["writes"].back(), "curXP");

    app.restart();
    app.start();
    s = app.state();
    EXPECT_EQ(s["saved"]["curXP"], 500);
    EXPECT_EQ(s["progress"]["curXP"], 0); // start-up reads only four keys
    // Entering the title loads the rest of the record, so curXP goes from 0 to the saved 500 and
    // numSkillPts turns from "3" into 3.
    app.gotoScene("title");
    EXPECT_EQ(app.state()["progress"]["curXP"], 500);
    EXPECT_EQ(app.state()["progress"]["numSkillPts"], 3);

    app.deleteSave();
    EXPECT_TRUE(app.state()["saved"].is_null());
}

TEST_F(AppCoreTest, AlertsAndSceneCommandsAnswerOrRefuse) {
    opts.launchNotification = "Your Mippozens are waiting!";
    App app(opts);
    app.start();
    json a = app.state()["alert"];
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a["title"], "Hoistling");
    EXPECT_EQ(a["message"], "Your Mippozens are waiting!");
    std::string err;
    // Buttons are numbered from 1. A refused answer must leave the alert open, which the
    // successful answer on the next line relies on.
    EXPECT_FALSE(app.answer(2, err)); // it has only "OK"
    EXPECT_TRUE(app.answer(1, err));
    EXPECT_TRUE(app.state()["alert"].is_null());
    EXPECT_FALSE(app.answer(1, err));
    EXPECT_FALSE(err.empty());
    // Cleared so that the text checked below can have come from the refused scene command and not
    // from the answer before it.
    err.clear();
    EXPECT_FALSE(app.command("spawn", {"3", "4", "9"}, err)); // the intro takes no scene commands
    EXPECT_FALSE(err.empty());
}

// Runs a script on the app; returns the exit code, the driver's messages in *errors.
int runLines(App& app, const std::filesystem::path& file, const std::string& script, std::string* errors) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before runScript opens it. Opening also truncates, so a test can use the same file name
    // again and again.
    std::ofstream(file) << script;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Standard output is captured and thrown away, while standard error is handed back. *errors is
    // replaced on each call, so messages from an earlier script cannot satisfy a later check.
    int rc = runScript(app, file.string());
    ::testing::internal::GetCapturedStdout();
    *errors = ::testing::internal::GetCapturedStderr();
    return rc;
}

TEST_F(AppCoreTest, TheGamesDriverCommandsCheckTheirArgumentsBeforeAnythingRuns) {
    const std::filesystem::path file = dir / "commands.scn";
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"bogus 1", "unknown command: bogus"},
        {"weather rain", "weather needs drawn, none, storm, snow or flood"},
        {"weather", "weather needs drawn, none, storm, snow or flood"},
        {"arrivals maybe", "arrivals needs on or off"},
        {"spawn 3 5", "spawn needs FLOOR DEST KIND"},
        {"spawn 3 five 21", "spawn needs FLOOR DEST KIND"},
        {"pad a sideways", "pad needs BUTTON down|up"},
        {"keydown", "keydown needs a key name"},
        {"keyup G H", "keyup needs a key name"},
        {"wheel 1 2", "wheel needs N (and optionally the point X Y)"},
        {"options colour=red",
         "options: unknown option 'colour' (date, seed, display, platform, offline, online)"},
        {"options seed=3 mute",
         "options: unknown option 'mute' (date, seed, display, platform, offline, online)"},
        {"options platform=\"iPhone OS", "options: a value's closing quote is missing"},
        {"options", "options needs K=V ..."},
    };
    for (const auto& c : cases) {
        // A new App for each case: the last check, that no scene exists, would mean nothing if an
        // earlier case had started it.
        App app(opts);
        std::string errors;
        EXPECT_EQ(runLines(app, file, std::string("start\n") + c.line + "\n", &errors), 1) << c.line;
        // The bad command stands on the second line, after start, so the message must carry the
        // file's name and ":2:". The text is searched for, not compared whole, which leaves room
        // for other output.
        EXPECT_NE(errors.find(file.string() + ":2: " + c.error), std::string::npos) << c.line << "\n"
                                                                                    << errors;
        EXPECT_FALSE(app.state()["scene"].is_string()) << c.line << ": nothing runs, not even start";
    }
}

TEST_F(AppCoreTest, TheGamesDriverCommandsRun) {
    App app(opts);
    std::string errors;
    EXPECT_EQ(runLines(app, dir / "run.scn",
                       "start\nweather snow\nkeydown Space\nkeyup Space\nwheel -1\nwheel 2 10 10\n", &errors),
              0)
        << errors;
    EXPECT_EQ(app.game().run.forcedWeather, "snow");
    // C and M are the game's own keys, by name in either case; a key held down again is the
    // keyboard's auto-repeat and toggles nothing more.
    const Preferences before = app.game().run.prefs;
    // If the repeated keydown toggled again, shapeCues would be back at its old value and the
    // inequality below would fail. The lower and upper case names must therefore count as one held
    // key.
    EXPECT_EQ(runLines(app, dir / "run.scn", "keydown c\nkeydown C\nkeyup c\nkey M\n", &errors), 0) << errors;
    EXPECT_NE(app.game().run.prefs.shapeCues, before.shapeCues);
    EXPECT_NE(app.game().run.prefs.reduceMotion, before.reduceMotion);
    EXPECT_EQ(runLines(app, dir / "run.scn", "weather drawn\n", &errors), 0) << errors;
    // The word "drawn" is not stored as a weather: it lifts the forced one and leaves the field
    // empty.
    EXPECT_EQ(app.game().run.forcedWeather, "");
    // Run, but not possible here: the intro takes no day commands; there is no such key.
    EXPECT_EQ(runLines(app, dir / "run.scn", "arrivals off\n", &errors), 1);
    EXPECT_NE(errors.find(":1: the scene intro takes no command arrivals"), std::string::npos) << errors;
    EXPECT_EQ(runLines(app, dir / "run.scn", "keydown NoSuchKey\n", &errors), 1);
    EXPECT_NE(errors.find(":1: no key named NoSuchKey"), std::string::npos) << errors;
    // The option itself is well formed, so it passes the argument check and is refused when it
    // runs, because this App was started by the first script.
    EXPECT_EQ(runLines(app, dir / "run.scn", "options seed=3\n", &errors), 1);
    EXPECT_NE(errors.find(":1: options: only before start"), std::string::npos) << errors;
}

// Before start any key goes into the file, where keys the game does not know survive; after
// start only the record's own keys have a place, and anything else is a script error.
TEST_F(AppCoreTest, SetOfAKeyTheRecordDoesNotKnowWorksOnlyBeforeStart) {
    App app(opts);
    std::string errors;
    EXPECT_EQ(runLines(app, dir / "set.scn",
                       "set futureKey 7\nset floorunits[999].locked 0\nstart\nexpect saved.futureKey == 7\n"
                       "set curXP 40\n",
                       &errors),
              0)
        << errors;
    EXPECT_EQ(app.state()["progress"]["curXP"], 40);
    for (const char* key : {"futureKey", "floorunits[999].locked", "cues", "curxp"}) {
        EXPECT_EQ(runLines(app, dir / "set.scn", std::string("set ") + key + " 1\nset curXP 41\n", &errors),
                  1)
            << key;
        EXPECT_NE(errors.find(":1: set: the progress record has no key " + std::string(key)),
                  std::string::npos)
            << errors;
        EXPECT_EQ(app.state()["progress"]["curXP"], 40) << "the script ended at the refused set";
    }
    json s = app.state();
    EXPECT_EQ(s["store"]["futureKey"], 7);
    EXPECT_EQ(s["saved"]["futureKey"], 7) << "the refused set wrote nothing";
    // Key names are matched by case, and a mistyped one must not slip into the store beside the
    // real curXP.
    EXPECT_FALSE(s["store"].contains("curxp"));
}

TEST_F(AppCoreTest, PlayTimeCountsWholeSecondsOfTheDay) {
    App app(opts);
    app.start();
    Game& g = app.game();
    g.run.startTime = 1000;
    // The difference is 61999 ms, which counts as 61 seconds: the remainder is dropped, not
    // rounded up.
    g.run.endTime = 62999;
    accountPlayTime(g);
    EXPECT_EQ(g.rec.timePlayed, 61);
    EXPECT_EQ(g.run.startTime, 0);
    EXPECT_EQ(g.run.endTime, 0);
    EXPECT_EQ(app.state()["saved"]["timePlayed"], 61);
    // Both times were reset to 0 by the first call, so this one has no span to add. Without the
    // reset the same 61 seconds would be counted twice.
    accountPlayTime(g); // between tabs: nothing added
    EXPECT_EQ(g.rec.timePlayed, 61);
}

TEST_F(AppCoreTest, AchievementsUseTheCacheAndSkipWhileSignedOut) {
    {
        App app(opts);
        app.start();
        app.wait(100);
        Game& g = app.game();
        ASSERT_TRUE(g.run.loggedIntoGC);
        // False although the player is signed in: the result says whether the achievement was
        // already complete in the cache. The cache is filled after the wait below, and the second
        // call then returns true.
        EXPECT_FALSE(unlockAchievement(g, "XW4"));
        app.wait(100);
        EXPECT_EQ(cachedAchievement(g.run, "XW4"), 100);
        EXPECT_TRUE(unlockAchievement(g, "XW4")); // already complete: nothing sent again
        EXPECT_EQ(app.state()["achievements"]["XW4"], 100);
        g.rec.netWorth = 1234;
        postScore(g);
        // Searching the dumped text for the number keeps the test independent of how the
        // leaderboard entries are laid out.
        EXPECT_NE(app.state()["leaderboard"].dump().find("1234"), std::string::npos);
    }
    opts.refuseSignin = true;
    opts.dataDir = (dir / "data2").string(); // the local service keeps its records beside the save
    App app(opts);
    app.start();
    app.wait(100);
    Game& g = app.game();
    EXPECT_FALSE(g.run.loggedIntoGC);
    // The same false as for a first unlock, so the return value alone cannot show that nothing was
    // sent; the empty achievements below do.
    EXPECT_FALSE(unlockAchievement(g, "XW3"));
    g.rec.netWorth = 99;
    postScore(g);
    EXPECT_TRUE(app.state()["achievements"].empty());
    EXPECT_EQ(app.state()["leaderboard"].dump().find("99"), std::string::npos);
}

// The layout tells where each touchable, text and picture is drawn and how faded, parents included.
TEST_F(AppCoreTest, TheLayoutDescribesWhatIsDrawn) {
    App app(opts);
    app.set("numDays", 2);
    app.start();
    app.wait(1500); // the button column has slid in
    json s = app.state();
    ASSERT_EQ(s["scene"], "title");
    EXPECT_EQ(s["engine"]["lastTransition"], "none");

    // This is a reference into s, as is box further down. Both dangle once s is assigned a new
    // dump later in the test, so neither may be used after that.
    const json& layout = s["layout"];
    Node* credits = app.engine().findTouchable("title_btn_credits");
    ASSERT_TRUE(credits);
    // The node's own bounds are a second source for the numbers in the dump. They are compared
    // within 0.01 because they are floating-point values.
    Bounds b = credits->contentBounds();
    const json& box = layout["touchables"]["title_btn_credits"];
    EXPECT_NEAR(box["x"].get<double>(), b.xMin, 0.01);
    EXPECT_NEAR(box["y"].get<double>(), b.yMin, 0.01);
    EXPECT_NEAR(box["w"].get<double>(), b.width(), 0.01);
    EXPECT_NEAR(box["h"].get<double>(), b.height(), 0.01);
    EXPECT_GT(box["w"].get<double>(), 0);
    EXPECT_EQ(box["alpha"], 1);
    EXPECT_EQ(layout["touchables"].size(), s["touchables"].size());

    // Equal sizes are required before the loop, since it walks both lists by the same index. The
    // order of the texts must agree as well.
    ASSERT_EQ(layout["texts"].size(), s["texts"].size());
    for (size_t i = 0; i < s["texts"].size(); ++i)
        EXPECT_EQ(layout["texts"][i]["text"], s["texts"][i]);
    auto version = std::find_if(layout["texts"].begin(), layout["texts"].end(),
                                [](const json& t) { return t["text"] == "1.1.1"; });
    ASSERT_NE(version, layout["texts"].end());
    EXPECT_EQ((*version)["size"], 14);
    EXPECT_EQ((*version)["color"], "#ffffff");
    EXPECT_NEAR((*version)["x"].get<double>(), 4, 0.01);

    // Returns a pointer into the document passed in, to the first picture with that path, or null
    // if there is none. The pointer lasts only as long as that dump, so btn is looked up again
    // after s is replaced.
    auto image = [](const json& doc, const std::string& path) -> const json* {
        for (const auto& i : doc["layout"]["images"])
            if (i["image"] == path) return &i;
        return nullptr;
    };
    const json* btn = image(s, "art/title_btn_credits.png");
    ASSERT_TRUE(btn);
    EXPECT_EQ((*btn)["x"], box["x"]);
    EXPECT_EQ((*btn)["alpha"], 1);
    EXPECT_FALSE(btn->contains("frame"));
    // A sprite (the title's animated floors) gives the sheet's frame it shows.
    const json* floor = nullptr;
    // Keeps going to the end, so floor is the last picture with a frame. Any one will do, as frame
    // numbers merely have to start at 1.
    for (const auto& i : layout["images"])
        if (i.contains("frame")) floor = &i;
    ASSERT_TRUE(floor);
    EXPECT_GE((*floor)["frame"].get<int>(), 1);

    // Halfway through the cross-fade the old scene's pictures are drawn at half their alpha.
    ASSERT_TRUE(test::tapTouchable(app.engine(), "title_btn_credits"));
    // At 200 ms the fade is about half done, hence an alpha near 0.5. The scene is already
    // reported as "cast", while the title's pictures are still in the layout.
    app.wait(200);
    s = app.state();
    EXPECT_EQ(s["scene"], "cast");
    EXPECT_EQ(s["engine"]["lastTransition"], "crossfade");
    btn = image(s, "art/title_btn_credits.png");
    ASSERT_TRUE(btn);
    EXPECT_NEAR((*btn)["alpha"].get<double>(), 0.5, 0.05);
    EXPECT_FALSE(s["layout"]["touchables"].contains("title_btn_credits")); // a fading scene takes no touch

    // Going to a scene by command replaces it at once, so the "crossfade" recorded by the tap must
    // be overwritten with "none".
    app.gotoScene("title");
    EXPECT_EQ(app.state()["engine"]["lastTransition"], "none");
}

} // namespace
} // namespace hl
