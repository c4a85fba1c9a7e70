// A damaged documents folder: read-only, unreadable, on a full disk, or with a directory where
// the save file should be. The game (the real executable, headless) starts, plays, logs the failed
// writes, and never destroys the last good save. Root may write anywhere, so the folder is made
// read-only or full with a mount in a user namespace (unshare -rm), and made unreadable by running
// the game as nobody; where that is not possible the case is skipped, saying why.
#include "game/settings.h"
#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int run(const std::string& cmd) {
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

struct DataDirTest : ::testing::Test {
    fs::path root, docs, out, good;
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "hoistling-datadir-XXXXXX").string();
        root = mkdtemp(t.data());
        docs = root / "docs";
        out = root / "out";
        fs::create_directories(docs);
        fs::create_directories(out);
        fs::create_directories(root / "temp");
        // Anyone may write the results and temporary files (the game may run as nobody).
        fs::permissions(root, fs::perms::all);
        fs::permissions(out, fs::perms::all);
        fs::permissions(root / "temp", fs::perms::all);
        // The last good save: day 5, 500 in the bank, past the lessons.
        auto files = makeFiles(docs.string(), (root / "temp").string(), {});
        Settings store(*files, {});
        store.load();
        for (const char* k :
             {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor", "tutorials.firstday",
              "tutorials.twitter", "tutorials.upgrade", "tutorials.store", "tutorials.collection"})
            store.set(k, 1);
        store.set("numDays", 5);
        store.set("curXP", 500);
        good = root / "good.json";
        fs::copy_file(docs / Settings::kFileName, good);
        fs::permissions(good, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        std::ofstream(root / "play.scn") << "start\n"
                                            "wait 500\n"
                                            "goto lift\n"
                                            "tap speed.plus\n"
                                            "tap upgrade_btn_play\n"
                                            "wait 500\n"
                                            "expect scene == \"game\"\n"
                                            "tap button_play\n"
                                            "wait 3000\n"
                                            "dump "
                                         << (out / "state.json").string() << "\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The game's command line over the documents folder dir.
    std::string game(const fs::path& dir) const {
        return shellQuote(HOISTLING_GAME_EXE) + " --headless --script " +
               shellQuote((root / "play.scn").string()) + " --assets " + shellQuote(HOISTLING_ASSET_ROOT) +
               " --data-dir " + shellQuote(dir.string()) + " --temp-dir " +
               shellQuote((root / "temp").string()) + " > " + shellQuote((out / "run.log").string()) +
               " 2>&1";
    }
    json state() const {
        std::ifstream in(out / "state.json");
        if (!in) return nullptr;
        return json::parse(in, nullptr, false);
    }
    static bool logged(const json& s, const std::string& part) {
        if (!s.is_object()) return false;
        for (const auto& l : s["log"])
            if (l.get<std::string>().find(part) != std::string::npos) return true;
        return false;
    }
    // The game played on and said that it could not save.
    void expectPlayedAndLogged(int rc, const std::string& readFailure) {
        json s = state();
        ASSERT_TRUE(s.is_object()) << readFile(out / "run.log");
        EXPECT_EQ(rc, 0) << readFile(out / "run.log");
        EXPECT_EQ(s["scene"], "game");
        EXPECT_EQ(s["day"]["panel"], nullptr); // the day is running
        EXPECT_TRUE(logged(s, "Couldn't save settings")) << s["log"].dump();
        if (!readFailure.empty()) {
            EXPECT_TRUE(logged(s, readFailure)) << s["log"].dump();
        }
    }
    static bool canUnshare() { return run("unshare -rm true >/dev/null 2>&1") == 0; }
};

TEST_F(DataDirTest, ReadOnlyFolder) {
    if (!canUnshare()) GTEST_SKIP() << "no user namespaces here (unshare -rm): cannot make a read-only mount";
    std::string d = shellQuote(docs.string());
    int rc = run("unshare -rm sh -c " +
                 shellQuote("mount --bind " + d + " " + d + " && mount -o remount,bind,ro " + d + " " + d +
                            " && exec " + game(docs)));
    expectPlayedAndLogged(rc, "");
    json s = state();
    EXPECT_EQ(s["progress"]["numDays"], 5); // the good save was read
    EXPECT_EQ(s["progress"]["curXP"], 500);
    EXPECT_EQ(readFile(docs / Settings::kFileName), readFile(good));
}

TEST_F(DataDirTest, FullDisk) {
    if (!canUnshare()) GTEST_SKIP() << "no user namespaces here (unshare -rm): cannot mount a small tmpfs";
    // A 256 KB tmpfs holding the good save, filled to the last byte; the save is compared inside,
    // since the mount lives only there.
    std::string d = shellQuote(docs.string()), g = shellQuote(good.string());
    std::string inner = "mount -t tmpfs -o size=256k tmpfs " + d + " && cp " + g + " " + d +
                        "/settings.json && (dd if=/dev/zero of=" + d +
                        "/fill bs=4096 >/dev/null 2>&1; true) && " + game(docs) + "; rc=$?; cmp -s " + d +
                        "/settings.json " + g + " && touch " + shellQuote((out / "same").string()) +
                        "; exit $rc";
    int rc = run("unshare -rm sh -c " + shellQuote(inner));
    expectPlayedAndLogged(rc, "");
    EXPECT_TRUE(logged(state(), std::strerror(ENOSPC))) << state()["log"].dump();
    EXPECT_EQ(state()["progress"]["numDays"], 5);
    EXPECT_TRUE(fs::exists(out / "same")) << "the good save changed on the full disk";
}

TEST_F(DataDirTest, SaveFileReplacedByADirectory) {
    fs::remove(docs / Settings::kFileName);
    fs::create_directories(docs / Settings::kFileName / "inside");
    std::ofstream(docs / Settings::kFileName / "inside" / "keep") << "keep";
    // The folder is kept aside whole, the player is told, and the new game saves in its place.
    std::string script = readFile(root / "play.scn");
    script.insert(script.find('\n') + 1, "expect alert.message contains \"could not be read\"\nanswer 1\n");
    std::ofstream(root / "play.scn") << script;
    int rc = run(game(docs));
    json s = state();
    ASSERT_TRUE(s.is_object()) << readFile(out / "run.log");
    EXPECT_EQ(rc, 0) << readFile(out / "run.log");
    EXPECT_EQ(s["scene"], "game");
    EXPECT_TRUE(logged(s, "Couldn't load settings: not a regular file")) << s["log"].dump();
    const fs::path aside = docs / "settings.json.unreadable-20260615-100000";
    EXPECT_TRUE(logged(s, "Kept the unreadable save aside as " + aside.filename().string()))
        << s["log"].dump();
    EXPECT_EQ(readFile(aside / "inside" / "keep"), "keep");
    EXPECT_TRUE(Settings::decode(readFile(docs / Settings::kFileName)));
    EXPECT_FALSE(logged(s, "Couldn't save settings")) << s["log"].dump();
}

TEST_F(DataDirTest, UnreadableFolder) {
    // Root reads anything: the game runs as nobody then, over a folder only root may enter.
    std::string prefix;
    if (::geteuid() == 0) {
        if (run("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "running as root without setpriv";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::permissions(docs, fs::perms::none);
    std::string cmd = game(docs);
    size_t redirect = cmd.find(" > ");
    int rc = run("sh -c " + shellQuote(prefix + cmd.substr(0, redirect)) + cmd.substr(redirect));
    fs::permissions(docs, fs::perms::owner_all);
    expectPlayedAndLogged(rc, "Couldn't load settings: ");
    EXPECT_TRUE(logged(state(), std::strerror(EACCES))) << state()["log"].dump();
    EXPECT_EQ(readFile(docs / Settings::kFileName), readFile(good));
}

} // namespace
} // namespace hl
