/*
 * Runs the real App headless in a throw-away directory and drives it by touches and named
 * commands. Options built over that directory feed the App that startApp makes, and the harness's
 * taps, commands and text queries all go to that App, so startApp has to come first. Record tests
 * build no App: they set up the settings store and a progress record directly.
 */
#include "tests/support/game_fixture.h"

#include "model/catalogue.h"
#include "platform/core/engine.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace hl::test {

TempDir::TempDir(const std::string& prefix) {
    std::string t = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the unique suffix over the X's in t's own buffer, so t has to be a writable
    // local. On failure path stays empty, which tells the destructor to delete nothing.
    const char* made = mkdtemp(t.data());
    if (!made)
        ADD_FAILURE() << "couldn't make a temp dir from " << t;
    else
        path = made;
}

TempDir::~TempDir() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
}

GameOptions makeHeadlessOptions(const fs::path& dir, unsigned seed) {
    GameOptions opts;
    opts.headless = true;
    opts.dataDir = (dir / "data").string();
    opts.tempDir = (dir / "temp").string();
    opts.assets = HOISTLING_ASSET_ROOT;
    opts.seed = seed;
    opts.online = false;
    return opts;
}

bool tapTouchable(Engine& eng, const std::string& name) {
    Node* n = eng.findTouchable(name);
    if (!n) return false;
    const Bounds b = n->contentBounds();
    TouchEvent e;
    e.x = e.xStart = (b.xMin + b.xMax) / 2;
    e.y = e.yStart = (b.yMin + b.yMax) / 2;
    e.phase = Phase::Began;
    eng.touch(e);
    e.phase = Phase::Ended;
    eng.touch(e);
    return true;
}

// A removed group drops out with its whole subtree, and groups themselves are never listed:
// children A, group(B, C), D give A, B, C, D, so D's index is 3 and the group's is -1.
std::vector<Node*> drawOrder(const Group& root) {
    std::vector<Node*> out;
    for (Node* n : root.children()) {
        if (n->removed()) continue;
        if (n->kind() == NodeKind::Group) {
            std::vector<Node*> inner = drawOrder(*static_cast<const Group*>(n));
            out.insert(out.end(), inner.begin(), inner.end());
        } else {
            out.push_back(n);
        }
    }
    return out;
}

int drawIndex(const Group& root, const Node* n) {
    const std::vector<Node*> order = drawOrder(root);
    auto it = std::find(order.begin(), order.end(), n);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

std::vector<std::string> screenTexts(App& app) {
    std::vector<std::string> out;
    const nlohmann::json s = app.state();
    for (const auto& t : s["texts"])
        out.push_back(t.get<std::string>());
    return out;
}

App& GameHarness::startApp() {
    // Without this, make_unique would build the new App before the assignment destroyed the old
    // one, and two would be alive over the same data directory.
    app.reset();
    app = std::make_unique<App>(opts);
    app->start();
    return *app;
}

void GameHarness::tap(const std::string& name) {
    ASSERT_TRUE(tapTouchable(app->engine(), name)) << name;
}

void GameHarness::command(const std::string& name, std::vector<std::string> args) {
    std::string err;
    ASSERT_TRUE(app->command(name, args, err)) << err;
}

void GameHarness::spawn(int floor, int dest, int kind) {
    command("spawn", {std::to_string(floor), std::to_string(dest), std::to_string(kind)});
}

bool GameHarness::showing(const std::string& text) {
    const auto t = texts();
    return std::find(t.begin(), t.end(), text) != t.end();
}

void GameHarness::seeEveryLesson() {
    for (const char* k : kEveryLesson)
        app->set(k, 1);
}

void RecordTest::SetUp() {
    files = makeFiles(dir.string(), (dir / "tmp").string(), {});
    st = std::make_unique<Settings>(*files, [](const std::string&) {});
    st->load();
    resetToStartupValues(rec);
    initUnitList(rec, 1);
}

} // namespace hl::test
