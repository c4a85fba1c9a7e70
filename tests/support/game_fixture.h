// What the game's tests share: a throw-away directory, options for a headless offline run inside
// it, a finger that taps a named touchable, and base fixtures over a headless App and over the save
// store with a progress record.
#pragma once

#include "app/app.h"
#include "app/options.h"
#include "game/settings.h"
#include "model/progress.h"
#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hl::test {

// A fresh directory under the system's temp dir, removed with all it holds when the object goes.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "hoistling-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// A headless, offline run with its save in dir/data, its temp files in dir/temp, the built assets
// and a fixed seed, so a test is the same every run.
GameOptions makeHeadlessOptions(const std::filesystem::path& dir, unsigned seed = 1);

// Touches the named touchable at the centre of its content bounds, down then up. False when no
// touchable of that name is on screen.
bool tapTouchable(Engine& eng, const std::string& name);

// Every object under root that draws, back to front, groups opened in place.
std::vector<Node*> drawOrder(const Group& root);
// n's place in drawOrder(root), -1 when it is not under root.
int drawIndex(const Group& root, const Node* n);

// The texts on screen, as the state document lists them.
std::vector<std::string> screenTexts(App& app);

// A test with its own directory and headless options over it; the test builds its App.
struct HeadlessTest : ::testing::Test {
    TempDir tmp;
    std::filesystem::path dir = tmp.path;
    GameOptions opts;

    explicit HeadlessTest(unsigned seed = 1) : opts(makeHeadlessOptions(dir, seed)) {}
};

// A headless test that keeps its App; the App is destroyed before its directory.
// The progress keys of every lesson and first-time visitor card.
inline constexpr const char* kEveryLesson[] = {
    "tutorials.intro",         "tutorials.balloons",      "tutorials.destfloor", "tutorials.firstday",
    "tutorials.twitter",       "tutorials.firstKaiju",    "tutorials.firstVIP",  "tutorials.firstchopper",
    "tutorials.firstrelative", "tutorials.firstfugitive", "tutorials.firstAlien"};

struct GameHarness : HeadlessTest {
    std::unique_ptr<App> app;

    using HeadlessTest::HeadlessTest;

    // Drops any App from before, then builds one from opts and starts it.
    App& startApp();
    // Taps the named touchable; a failure when it isn't on screen.
    void tap(const std::string& name);
    // Taps the named touchable if it is on screen.
    bool tapIfShown(const std::string& name) { return tapTouchable(app->engine(), name); }
    // Runs a driver command; a failure when the game refuses it.
    void command(const std::string& name, std::vector<std::string> args);
    // Places a rider on floor, bound for dest, of the given kind.
    void spawn(int floor, int dest, int kind);
    void wait(double ms) { app->wait(ms); }
    nlohmann::json state() { return app->state(); }
    std::vector<std::string> texts() { return screenTexts(*app); }
    bool showing(const std::string& text);
    // Marks every lesson and first-time visitor card as seen, so none interrupts a day.
    void seeEveryLesson();
};

// The save store in a directory of its own, with a progress record at its start-up values over a
// fresh catalogue; the record is not loaded from the store yet.
struct RecordTest : ::testing::Test {
    TempDir tmp;
    std::filesystem::path dir = tmp.path;
    std::unique_ptr<Files> files;
    std::unique_ptr<Settings> st;
    ProgressRecord rec;

    void SetUp() override;
};

} // namespace hl::test
