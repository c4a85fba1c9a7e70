// The save and its files on a hostile or broken disk: links planted where the game writes, a save
// it cannot read or decode, other programs' temporary files, a pipe in the save's place, a save
// near the reader's size limit, and the one durable write a step of the game makes.
#include "app/app.h"
#include "game/settings.h"
#include "model/progress.h"
#include "platform/core/desktop_ui.h"
#include "platform/core/engine.h"
#include "tests/support/game_fixture.h"
#ifdef HOISTLING_HAVE_HTTPLIB
#include "tests/support/http_server.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

constexpr const char* kUnreadableText =
    "Your saved game could not be read. It was kept aside and a new game begins.";
// The headless wall clock at start-up (the default --date).
constexpr const char* kAsideName = "settings.json.unreadable-20260615-100000";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A link at `at` to `target`; the same name planted twice is one link.
void plant(const fs::path& target, const fs::path& at) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(at, ec))) fs::create_symlink(target, at);
}

bool isRegular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(p, ec));
}

bool logged(const json& state, const std::string& part) {
    for (const auto& l : state["log"])
        if (l.get<std::string>().find(part) != std::string::npos) return true;
    return false;
}

// One headless game over folders of its own, with a file outside them that no write may reach.
struct GameRun {
    test::TempDir tmp{"hoistling-disk"};
    GameOptions opts = test::makeHeadlessOptions(tmp.path);
    fs::path data = opts.dataDir, temp = opts.tempDir, victim = tmp.path / "victim.txt";
    std::unique_ptr<App> app;
    GameRun() {
        fs::create_directories(data);
        fs::create_directories(temp);
        writeFile(victim, "precious");
    }
    App& build() {
        app = std::make_unique<App>(opts);
        return *app;
    }
    App& start() {
        build().start();
        return *app;
    }
    Files& files() { return *app->game().svc.files; }
    fs::path tempPath(const std::string& name) { return files().path(Folder::Temporary, name); }
};

// ---- 1. a link planted at any path the game writes ----------------------------------------------

TEST(HostileDisk, ALinkPlantedWhereTheGameWritesLeavesItsTargetAlone) {
    struct Case {
        const char* what;
        // Plants links (to the victim) and makes the game write there; returns the file written.
        std::function<fs::path(GameRun&)> act;
    };
    const std::string pid = std::to_string(::getpid());
    auto plantAt = [&](GameRun& r, const std::string& name) {
        r.build();
        plant(r.victim, r.data / name);
        plant(r.victim, r.data / (name + ".tmp." + pid));
    };
    const Case cases[] = {
        // The files in the data folder: links at the name and at the name its temporary file had
        // (planted once the game runs, as another user would).
        {"the save",
         [&](GameRun& r) {
             plantAt(r, "settings.json");
             r.app->start(); // the first run writes the sound flags
             return r.data / "settings.json";
         }},
        {"the reminder file",
         [&](GameRun& r) {
             plantAt(r, "notifications.json");
             r.app->start();
             r.app->suspend(); // schedules the reminder
             return r.data / "notifications.json";
         }},
        {"the achievements file",
         [&](GameRun& r) {
             plantAt(r, "achievements.json");
             r.app->start();
             r.app->game().svc.gameService->unlockAchievement("XW1", 100);
             return r.data / "achievements.json";
         }},
        {"the leaderboard file",
         [&](GameRun& r) {
             plantAt(r, "leaderboard.json");
             r.app->start();
             r.app->game().svc.gameService->submitScore("XWLB1", 1234);
             return r.data / "leaderboard.json";
         }},
        {"the shared day picture",
         [](GameRun& r) {
             r.start();
             const fs::path shot = r.tempPath("screenshot.png");
             plant(r.victim, shot);
             plant(r.victim, r.temp / "screenshot.png");
             EXPECT_TRUE(r.app->engine().capture(shot.string()));
             return shot;
         }},
        {"an F12 screenshot",
         [](GameRun& r) {
             r.start();
             const fs::path pics = r.tmp.path / "Pictures";
             fs::create_directories(pics);
             // Links at the first two names of this second and the next: one to the victim, one
             // leading nowhere.
             std::time_t now = std::time(nullptr);
             for (int ahead = 0; ahead < 2; ++ahead) {
                 std::time_t t = now + ahead;
                 std::tm tm{};
                 localtime_r(&t, &tm);
                 plant(r.victim, pics / screenshotName(tm, 1));
                 plant(r.tmp.path / "nowhere.png", pics / screenshotName(tm, 2));
             }
             DesktopUi ui(r.app->engine());
             const std::string shot = ui.screenshot(pics.string());
             EXPECT_FALSE(shot.empty());
             EXPECT_FALSE(fs::exists(r.tmp.path / "nowhere.png"));
             return fs::path(shot);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun r;
        const fs::path written = c.act(r);
        EXPECT_EQ(readFile(r.victim), "precious");
        EXPECT_TRUE(isRegular(written)) << written;
        EXPECT_GT(fs::file_size(written), 0u);
        // The target stays what it was: a regular file nobody wrote.
        EXPECT_TRUE(isRegular(r.victim));
    }
}

#ifdef HOISTLING_HAVE_HTTPLIB
TEST(HostileDisk, ALinkPlantedAtTheTickerIconsDownloadLeavesItsTargetAlone) {
    GameRun r;
    const std::string icon = readFile(fs::path(HOISTLING_ASSET_ROOT) / "art" / "bg_sun.png");
    test::LoopbackServer server;
    server.server().Get("/icon.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(icon, "image/png");
    });
    const int port = server.start();
    ASSERT_GT(port, 0);
    r.start();
    const fs::path dest = r.tempPath("xw_ticker_icon.png");
    const std::string pid = std::to_string(::getpid());
    plant(r.victim, r.temp / ("xw_ticker_icon.png.tmp." + pid));
    plant(r.victim, dest.string() + ".tmp." + pid);
    plant(r.victim, dest);
    bool done = false, ok = false;
    r.app->game().svc.network->download("http://127.0.0.1:" + std::to_string(port) + "/icon.png",
                                        dest.string(),
                                        [&](const HttpReply& rep) { done = true, ok = rep.ok; });
    r.app->wait(100);
    ASSERT_TRUE(done);
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFile(r.victim), "precious");
    EXPECT_TRUE(isRegular(dest));
    EXPECT_EQ(readFile(dest), icon);
}
#endif

TEST(HostileDisk, TemporaryFilesAreTheGamesOwnAndPrivate) {
    GameRun r;
    r.start();
    const fs::path temp = r.tempPath("x").parent_path();
    // A folder of the run's own inside the temporary folder, for nobody else.
    EXPECT_EQ(temp.parent_path(), r.temp);
    struct stat st {};
    ASSERT_EQ(::lstat(temp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string made;
    int fd = createTempFile(temp.string(), &made);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(isOwnTempName(fs::path(made).filename().string()));
    std::string again;
    fd = createTempFile(temp.string(), &again);
    ::close(fd);
    EXPECT_NE(made, again); // not a name one could plant a link at ahead
    // The run's folder goes with the run.
    r.app.reset();
    EXPECT_FALSE(fs::exists(temp));
}

// ---- 2. a save that is there but cannot be read or decoded --------------------------------------

TEST(HostileDisk, AnUnreadableOrDamagedSaveIsKeptAsideAndTheGamePlaysOn) {
    const std::string good = scramble(R"({"numDays":40,"curXP":9000,"sfx":1,"music":1})");
    struct Case {
        const char* what;
        std::function<void(GameRun&)> plant;
        bool keptAside, skip = false;
    };
    const Case cases[] = {
        {"a damaged file", [](GameRun& r) { writeFile(r.data / "settings.json", "}{ not a save at all"); },
         true},
        {"cut short",
         [&](GameRun& r) { writeFile(r.data / "settings.json", good.substr(0, good.size() / 2)); }, true},
        {"past the size limit",
         [](GameRun& r) {
             writeFile(r.data / "settings.json", scramble("{\"numDays\":40,\"x\":\"" +
                                                          std::string(Settings::kMaxFileSize, 'x') + "\"}"));
         },
         true},
        {"no permission to read",
         [&](GameRun& r) {
             writeFile(r.data / "settings.json", good);
             fs::permissions(r.data / "settings.json", fs::perms::none);
         },
         true, ::geteuid() == 0}, // root reads it anyway
        {"a link", [](GameRun& r) { fs::create_symlink(r.victim, r.data / "settings.json"); }, true},
        {"a folder",
         [](GameRun& r) {
             fs::create_directories(r.data / "settings.json" / "inside");
             writeFile(r.data / "settings.json" / "inside" / "keep", "keep");
         },
         true},
        {"an empty file holds nothing to keep", [](GameRun& r) { writeFile(r.data / "settings.json", ""); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.skip) continue;
        GameRun r;
        c.plant(r);
        const fs::path save = r.data / "settings.json", aside = r.data / kAsideName;
        const bool wasRegular = isRegular(save);
        const std::string before = wasRegular ? readFile(save) : "";
        App& app = r.start();
        json s = app.state();
        if (c.keptAside) {
            ASSERT_TRUE(s["alert"].is_object());
            EXPECT_EQ(s["alert"]["message"], kUnreadableText);
            EXPECT_TRUE(logged(s, std::string("Kept the unreadable save aside as ") + kAsideName))
                << s["log"];
            // Kept whole under the new name, whatever it was.
            if (wasRegular) {
                EXPECT_EQ(readFile(aside), before);
            }
            if (c.what == std::string("a link")) {
                EXPECT_EQ(fs::read_symlink(aside), r.victim);
            }
            if (c.what == std::string("a folder")) {
                EXPECT_EQ(readFile(aside / "inside" / "keep"), "keep");
            }
            std::string err;
            ASSERT_TRUE(app.answer(1, err)) << err;
        } else {
            EXPECT_TRUE(s["alert"].is_null()) << s["alert"];
            EXPECT_FALSE(fs::exists(fs::symlink_status(aside)));
        }
        // A new game: the intro, and a save of its own in the old one's place.
        s = app.state();
        EXPECT_EQ(s["scene"], "intro");
        EXPECT_TRUE(s["alert"].is_null());
        EXPECT_EQ(s["saved"]["sfx"], 1);
        EXPECT_EQ(readFile(r.victim), "precious");
        // Told once: the next start finds the new save and says nothing, the kept file untouched.
        const std::string keptBytes = isRegular(aside) ? readFile(aside) : "";
        r.app.reset();
        s = r.start().state();
        EXPECT_TRUE(s["alert"].is_null());
        if (isRegular(aside)) {
            EXPECT_EQ(readFile(aside), keptBytes);
        }
    }
}

// ---- 3. temporary files the game did not make ---------------------------------------------------

TEST(HostileDisk, StartUpRemovesOnlyTheGamesOwnLeftovers) {
    const std::string dead = "99999999"; // above any pid the kernel hands out
    const std::string live = std::to_string(::getppid());
    struct Case {
        const char* where; // "data" or "temp"
        std::string name;
        enum { File, Folder, Link } kind;
        bool survives;
    };
    const Case cases[] = {
        {"data", "thesis.tmp.2024", Case::File, true},
        {"data", "settings.json.tmp.123", Case::File, true},
        {"temp", "report.tmp.123", Case::File, true},
        {"data", "notes.tmp.txt", Case::File, true},
        {"data", ".hoistling-" + dead + "-abcdefghijkl.tmp", Case::File, false},
        {"temp", ".hoistling-" + dead + "-abcdefghijkl.tmp", Case::File, false},
        {"data", ".hoistling-" + live + "-abcdefghijkl.tmp", Case::File, true}, // a live writer's
        {"data", ".hoistling-" + dead + "-mnopqrstuvwx.tmp", Case::Link, true}, // not a file of ours
        {"data", ".hoistling-" + dead + "-short.tmp", Case::File, true},
        {"temp", "hoistling-" + dead + "-AbC123", Case::Folder, false}, // a crashed run's own folder
        {"temp", "hoistling-" + live + "-AbC123", Case::Folder, true},
        {"temp", "hoistling-photos", Case::Folder, true},
    };
    GameRun r;
    for (const Case& c : cases) {
        const fs::path p = (std::string(c.where) == "data" ? r.data : r.temp) / c.name;
        if (c.kind == Case::File) writeFile(p, "someone's work");
        if (c.kind == Case::Link) fs::create_symlink(r.victim, p);
        if (c.kind == Case::Folder) {
            fs::create_directories(p);
            writeFile(p / "inside", "x");
        }
    }
    r.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + "/" + c.name);
        const fs::path p = (std::string(c.where) == "data" ? r.data : r.temp) / c.name;
        EXPECT_EQ(fs::exists(fs::symlink_status(p)), c.survives);
    }
    EXPECT_EQ(readFile(r.victim), "precious");
}

// ---- 4. a pipe (or other odd file) where a file the game reads should be ------------------------

TEST(HostileDisk, APipeInPlaceOfAFileDoesNotHoldUpStartUp) {
    for (const char* name :
         {"settings.json", "achievements.json", "leaderboard.json", "notifications.json"}) {
        SCOPED_TRACE(name);
        GameRun r;
        const fs::path fifo = r.data / name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Should start-up hang in open(), this lets it go after a while and says so.
        std::atomic<bool> started{false}, hadToRelease{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !started; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!started) {
                int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    hadToRelease = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        r.start();
        started = true;
        watchdog.join();
        EXPECT_FALSE(hadToRelease);
        json s = r.app->state();
        EXPECT_EQ(s["scene"], "intro");
        if (std::string(name) == "settings.json") {
            EXPECT_EQ(s["alert"]["message"], kUnreadableText);
            EXPECT_TRUE(logged(s, "Couldn't load settings: not a regular file")) << s["log"];
            struct stat st {};
            ASSERT_EQ(::lstat((r.data / kAsideName).c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
    }
    // A socket reads as no file either.
    GameRun r;
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = (r.data / "settings.json").string();
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    json s = r.start().state();
    ::close(sock);
    EXPECT_EQ(s["alert"]["message"], kUnreadableText);
    EXPECT_EQ(s["saved"]["sfx"], 1);
}

// ---- 5. a save near the reader's size limit -----------------------------------------------------

TEST(HostileDisk, ASaveNearTheSizeLimitStillLoadsAfterTheNextWrite) {
    const size_t limit = Settings::kMaxFileSize;
    struct Case {
        const char* what;
        size_t shortBy;  // the save on disk is this many bytes short of the limit
        std::string key; // the write made then
        json value;
        bool padSurvives, written;
    };
    const Case cases[] = {
        {"padding far under the limit stays", limit - 2000, "curXP", 123456, true, true},
        {"padding that the next write pushes past the limit goes", 8, "curXP", 123456, false, true},
        {"an unknown key's own write past the limit goes", limit - 2000, "notes", std::string(limit, 'n'),
         true, true},
        {"the game's own keys are never dropped: a write past the limit is refused", limit - 2000,
         "availableStoreImage", std::string(limit, 'i'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        auto files = makeFiles(dir.path.string(), (dir.path / "t").string(), {});
        std::vector<std::string> log;
        {
            json doc = {
                {"numDays", 40}, {"netWorth", 50000}, {"floorunits[3].assignedfloor", 4}, {"pad", ""}};
            const size_t base = doc.dump().size() + kScrambleTable[4];
            doc["pad"] = std::string(limit - c.shortBy - base, 'p');
            writeFile(dir.path / Settings::kFileName, scramble(doc.dump()));
            ASSERT_EQ(fs::file_size(dir.path / Settings::kFileName), limit - c.shortBy);
        }
        Settings store(*files, [&](const std::string& l) { log.push_back(l); });
        store.setKnownKeys(isProgressKey);
        store.load();
        ASSERT_EQ(store.get("numDays"), json(40));
        const std::string before = readFile(dir.path / Settings::kFileName);
        store.set(c.key, c.value);
        EXPECT_LE(fs::file_size(dir.path / Settings::kFileName), limit);
        Settings again(*files, {});
        again.load();
        EXPECT_EQ(again.get("numDays"), json(40));
        EXPECT_EQ(again.get("netWorth"), json(50000));
        EXPECT_EQ(again.get("floorunits[3].assignedfloor"), json(4));
        EXPECT_EQ(again.get("pad").has_value(), c.padSurvives);
        if (!c.written) {
            EXPECT_EQ(readFile(dir.path / Settings::kFileName), before);
            EXPECT_NE(
                std::find_if(log.begin(), log.end(),
                             [](const std::string& l) { return l.rfind("Couldn't save settings", 0) == 0; }),
                log.end());
            EXPECT_EQ(store.get("pad").has_value(), true); // nothing dropped for a write that cannot be
        } else if (c.key == "notes") {
            EXPECT_FALSE(again.get("notes"));
        } else {
            EXPECT_EQ(again.get(c.key), c.value);
        }
        bool dropLogged = false;
        for (const std::string& l : log)
            dropLogged |= l.rfind("Dropped the unknown key", 0) == 0;
        EXPECT_EQ(dropLogged, c.written && (!c.padSurvives || c.key == "notes"));
    }
}

// ---- one durable write per step -----------------------------------------------------------------

// Counts the replaces of the save file.
FileOps countingRenames(int* renames) {
    FileOps ops = FileOps::posix();
    ops.rename = [renames](const char* a, const char* b) {
        if (std::string(b).find(Settings::kFileName) != std::string::npos) ++*renames;
        return ::rename(a, b);
    };
    return ops;
}

TEST(SaveSteps, TheSetsOfOneStepGoToTheFileInOneReplace) {
    const std::vector<std::string> keys = {"numDays", "curXP", "netWorth", "roundCtr", "challenge.num"};
    // The same sets with the engine's steps and without: the same bytes, the same random draws.
    std::string bytes[2];
    int renames[2] = {0, 0};
    unsigned draws[2] = {0, 0};
    for (int stepped = 0; stepped < 2; ++stepped) {
        test::TempDir dir;
        auto files =
            makeFiles(dir.path.string(), (dir.path / "t").string(), {}, countingRenames(&renames[stepped]));
        Settings store(*files, {});
        std::mt19937 rng(5);
        store.setRandom([&] { return ++draws[stepped], static_cast<unsigned>(rng()); });
        store.load();
        Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
        if (stepped) writeOncePerStep(eng, store);
        json onDiskMidStep;
        eng.timer(10, [&] {
            for (size_t i = 0; i < keys.size(); ++i)
                store.set(keys[i], static_cast<int>(i) * 7 + 1);
            auto text = files->read(Folder::Documents, Settings::kFileName);
            onDiskMidStep = text ? *Settings::decode(*text) : json();
        });
        eng.step(100);
        bytes[stepped] = readFile(dir.path / Settings::kFileName);
        EXPECT_EQ(store.takeWrites(), keys); // every key, in order
        if (stepped) {
            EXPECT_TRUE(onDiskMidStep.is_null());
        } // written when the step ended
    }
    EXPECT_EQ(renames[0], static_cast<int>(keys.size()));
    EXPECT_EQ(renames[1], 1);
    EXPECT_EQ(bytes[1], bytes[0]);
    EXPECT_EQ(draws[1], draws[0]);
}

TEST(SaveSteps, SuspendAndExitWriteAtOnceAndTheDriverSeesEachStep) {
    test::TempDir tmp;
    GameOptions opts = test::makeHeadlessOptions(tmp.path);
    App app(opts);
    app.start();
    Engine& eng = app.engine();
    Game& g = app.game();
    // In the middle of a step the platform suspends the game: the set before it is on the disk.
    json atSuspend, atExit;
    auto onDisk = [&] {
        auto text = g.svc.files->read(Folder::Documents, Settings::kFileName);
        return text ? *Settings::decode(*text) : json();
    };
    eng.timer(
        10,
        [&] {
            g.settings.set("numDays", 7);
            app.suspend();
            atSuspend = onDisk();
            app.resume();
            g.settings.set("curXP", 300);
            app.quit();
            atExit = onDisk();
        },
        1, false);
    app.wait(100);
    EXPECT_EQ(atSuspend["numDays"], 7);
    EXPECT_EQ(atExit["curXP"], 300);
    // A driver command is a step: `saved` right after it holds what it wrote, `writes` every key.
    json s = app.state();
    EXPECT_EQ(s["saved"]["curXP"], 300);
    EXPECT_NE(std::find(s["writes"].begin(), s["writes"].end(), "numDays"), s["writes"].end());
}

} // namespace
} // namespace hl
