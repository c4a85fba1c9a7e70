// Saves that survive anything: a writer killed at random moments, every file operation of a burst
// failing in turn, and a power cut after any prefix of a burst's operations. A burst is one step of
// the game (begin ... commit), written in one replace: the file always holds whole steps.
#include "game/settings.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "platform/core/services.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

// The keys of an end-of-day save on a bonus day, in their order (a normal day adds four flags).
const std::vector<std::string> kBurst = {
    "boosters[1]",    "boosters[2]",    "boosters[3]",  "boosters[4]",   "boosterCtrs[1]", "boosterCtrs[2]",
    "boosterCtrs[3]", "boosterCtrs[4]", "event.status", "challenge.num", "challenge.ctr",  "numSkillPts",
    "numDays",        "curXP",          "roundCtr",     "netWorth"};

// A record whose every burst key holds b: the file then tells how far burst b got.
void setRaw(ProgressRecord& rec, int b) {
    rec.boosters = {0, b, b, b, b};
    rec.boosterCtrs = {0, b, b, b, b};
    rec.event.status = rec.challenge.num = rec.challenge.ctr = rec.numSkillPts = rec.numDays = rec.roundCtr =
        b;
    rec.curXP = rec.netWorth = b;
}

// Writes so far in a document: burst b's keys written come after all 16 of burst b - 1.
// -1 when the document is not one the bursts could have left.
long progressOf(const json& doc) {
    // A key not written yet counts as burst 0.
    auto value = [&](const std::string& k) -> long {
        if (!doc.contains(k)) return 0;
        return doc[k].is_number_integer() ? doc[k].get<long>() : -1;
    };
    long b = 0;
    for (const std::string& k : kBurst) {
        if (value(k) < 0) return -1;
        b = std::max(b, value(k));
    }
    if (b == 0) return 0;
    long done = 0;
    bool prefix = true;
    for (const std::string& k : kBurst) {
        long v = value(k);
        if (v == b && prefix)
            ++done;
        else if (v == b - 1)
            prefix = false;
        else
            return -1; // out of order, or from neither burst
    }
    return (b - 1) * static_cast<long>(kBurst.size()) + done;
}

struct TempDir : test::TempDir {
    TempDir() : test::TempDir("hoistling-saves") {}
    std::vector<std::string> strays() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path))
            if (isOwnTempName(e.path().filename().string())) out.push_back(e.path().filename().string());
        return out;
    }
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int killCount() {
    const char* e = std::getenv("HOISTLING_KILLS");
    return e ? std::max(1, std::atoi(e)) : 200;
}

// ---- a writer killed at random moments --------------------------------------------------------

TEST(CrashSafeSaves, AWriterKilledAtRandomLeavesAWholeRecentFile) {
    TempDir dir;
    const int kills = killCount();
    std::mt19937 rng(20260615);
    long lastReported = 0; // writes the harness knows were completed (over every run)
    int bad = 0, withStray = 0;
    for (int k = 0; k < kills; ++k) {
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child: the next start of the game (strays cleared, store loaded), then end-of-day
            // bursts for ever, each completed write reported with its number.
            ::close(pipefd[0]);
            auto files = makeFiles(dir.path.string(), (dir.path / "t").string(), {});
            Settings store(*files, {});
            store.load();
            long n = std::max(0L, progressOf(store.document()));
            int b = static_cast<int>(n / static_cast<long>(kBurst.size())) + 1;
            // Ready: the kill's random moment is counted from here, not from a start-up that
            // takes its own while under the sanitizers. The write found on disk counts as
            // completed: the last child may have been killed before reporting it, and this one's
            // first write is then the second past the last report.
            if (::write(pipefd[1], &n, sizeof n) != sizeof n) ::_exit(3);
            ProgressRecord rec;
            for (;; ++b) {
                setRaw(rec, b);
                store.begin();
                for (const std::string& k : kBurst)
                    writeKey(rec, store, *SaveKey::lookup(k));
                store.commit();
                long done = static_cast<long>(b) * static_cast<long>(kBurst.size());
                if (::write(pipefd[1], &done, sizeof done) != sizeof done) ::_exit(3);
            }
        }
        ::close(pipefd[1]);
        long first = 0;
        if (::read(pipefd[0], &first, sizeof first) != sizeof first) first = 0;
        lastReported = std::max(lastReported, first);
        // Let it run a random while: at times before its first write, mostly in the middle of one.
        std::uniform_int_distribution<int> wait(0, 25000);
        ::usleep(static_cast<useconds_t>(wait(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        long v;
        while (::read(pipefd[0], &v, sizeof v) == sizeof v)
            lastReported = std::max(lastReported, v);
        ::close(pipefd[0]);

        auto strays = dir.strays();
        EXPECT_LE(strays.size(), 1u) << "after kill " << k;
        withStray += !strays.empty();
        const fs::path save = dir.path / Settings::kFileName;
        if (lastReported == 0 && !fs::exists(save)) continue; // killed before its first write
        auto doc = Settings::decode(readFile(save));
        long onDisk = doc ? progressOf(*doc) : -1;
        // The file holds the last reported step, or the one that was under way: never a part of one.
        const long step = static_cast<long>(kBurst.size());
        if (onDisk < lastReported || onDisk > lastReported + step || onDisk % step != 0) {
            ++bad;
            ADD_FAILURE() << "kill " << k << ": file at write " << onDisk << ", last reported "
                          << lastReported;
        }
    }
    // The next start removes a stray left by the last kill.
    { auto files = makeFiles(dir.path.string(), (dir.path / "t").string(), {}); }
    EXPECT_TRUE(dir.strays().empty());
    EXPECT_EQ(bad, 0);
    // The writers did get on with it. Each step is a durable replace whose speed is the disk's, so
    // on a busy machine only some kills land after a finished one: ask for a few, not most.
    EXPECT_GT(lastReported / static_cast<long>(kBurst.size()), kills / 20);
    std::printf(
        "[ figures  ] %d kills, %ld steps of %zu keys reported, %d kills left a stray, %d bad files\n", kills,
        lastReported / static_cast<long>(kBurst.size()), kBurst.size(), withStray, bad);
}

// ---- every operation of a burst failing in turn -----------------------------------------------

// The file operations with one kind of call failing: the `at`-th call of that kind (counted from 1
// over the whole burst) and, for good, every one after it.
struct Faults {
    std::string op; // open, write, short, fsync, dirsync, close, rename
    int err = EIO;
    int at = 1;
    bool forGood = false;
    int seen = 0, fired = 0;
    FileOps real = FileOps::posix();
    bool hit() {
        ++seen;
        bool f = seen == at || (forGood && seen > at);
        fired += f;
        return f;
    }
    std::map<int, bool> dirFds;
    FileOps ops() {
        FileOps o = FileOps::posix();
        o.open = [this](const char* p, int flags, mode_t m) {
            int fd = real.open(p, flags, m);
            bool isDir = (flags & O_DIRECTORY) != 0;
            if (fd >= 0) dirFds[fd] = isDir;
            if (op == "open" && !isDir && hit()) {
                if (fd >= 0) real.close(fd);
                ::unlink(p);
                errno = err;
                return -1;
            }
            return fd;
        };
        o.write = [this](int fd, const void* b, size_t n) -> ssize_t {
            if (op == "write" && hit()) {
                errno = err;
                return -1;
            }
            if (op == "short" && hit()) {
                // Part lands, then the disk gives up: the next call fails.
                ssize_t w = real.write(fd, b, n / 2);
                op = "write";
                at = seen + 1;
                return w;
            }
            return real.write(fd, b, n);
        };
        o.fsync = [this](int fd) {
            bool isDir = dirFds[fd];
            if (((op == "fsync" && !isDir) || (op == "dirsync" && isDir)) && hit()) {
                errno = err;
                return -1;
            }
            return real.fsync(fd);
        };
        o.close = [this](int fd) {
            int r = real.close(fd);
            if (op == "close" && !dirFds[fd] && hit()) {
                errno = err;
                return -1;
            }
            return r;
        };
        o.rename = [this](const char* a, const char* b) {
            if (op == "rename" && hit()) {
                errno = err;
                return -1;
            }
            return real.rename(a, b);
        };
        return o;
    }
};

// One end-of-day burst as one step of the game.
void stepOfBurst(ProgressRecord& rec, Settings& store, int b) {
    setRaw(rec, b);
    store.begin();
    writeEndOfDay(rec, store, true);
    store.commit();
}

TEST(CrashSafeSaves, EachFailingOperationOfABurstKeepsTheLastGoodFile) {
    const long step = static_cast<long>(kBurst.size());
    const int steps = 16; // bursts 2 to 17, one replace each: the 16th call of a kind comes in the last
    int cases = 0;
    for (std::string op : {"open", "write", "short", "fsync", "close", "rename", "dirsync"})
        for (int err : {EIO, ENOSPC})
            for (bool forGood : {false, true})
                for (int at : {1, 5, 16}) {
                    SCOPED_TRACE(op + " " + std::strerror(err) + (forGood ? " for good" : " once") +
                                 " at call " + std::to_string(at));
                    ++cases;
                    TempDir dir;
                    {
                        // The last good save: burst 1 whole.
                        auto files = makeFiles(dir.path.string(), (dir.path / "t").string(), {});
                        Settings store(*files, {});
                        store.load();
                        ProgressRecord rec;
                        stepOfBurst(rec, store, 1);
                    }
                    Faults faults;
                    faults.op = op;
                    faults.err = err;
                    faults.at = at;
                    faults.forGood = forGood;
                    std::vector<std::string> log;
                    auto files = makeFiles(
                        dir.path.string(), (dir.path / "t").string(),
                        [&](const std::string& l) { log.push_back(l); }, faults.ops());
                    Settings store(*files, [&](const std::string& l) { log.push_back(l); });
                    store.load();
                    ProgressRecord rec;
                    for (int b = 2; b < 2 + steps; ++b)
                        stepOfBurst(rec, store, b);
                    ASSERT_GT(faults.fired, 0) << "the fault never came";

                    // On disk: the file of a whole step, never older than burst 1, never a mixture.
                    auto doc = Settings::decode(readFile(dir.path / Settings::kFileName));
                    ASSERT_TRUE(doc);
                    long onDisk = progressOf(*doc);
                    EXPECT_GE(onDisk, step);
                    EXPECT_EQ(onDisk % step, 0) << onDisk;
                    EXPECT_TRUE(dir.strays().empty());
                    // The failure is in the log, with the step and the system's reason.
                    bool logged = false;
                    for (const std::string& l : log)
                        logged |= l.find("settings.json") != std::string::npos &&
                                  (op == "short" ? l.find("(write)") : l.find("(" + op)) != std::string::npos;
                    if (op == "dirsync") {
                        for (const std::string& l : log)
                            logged |= l.find("flush the folder") != std::string::npos;
                        EXPECT_EQ(onDisk, (steps + 1) * step); // the renames happened: every write stands
                    }
                    EXPECT_TRUE(logged) << (log.empty() ? "" : log.back());
                    // In memory the game has every burst and goes on.
                    EXPECT_EQ(progressOf(store.document()), (steps + 1) * step);
                    stepOfBurst(rec, store, steps + 2);
                    EXPECT_EQ(progressOf(store.document()), (steps + 2) * step);
                    doc = Settings::decode(readFile(dir.path / Settings::kFileName));
                    ASSERT_TRUE(doc);
                    if (!forGood) {
                        // Once over, the next step puts everything on disk.
                        EXPECT_EQ(progressOf(*doc), (steps + 2) * step);
                    } else {
                        EXPECT_GE(progressOf(*doc), onDisk);
                    }
                }
    EXPECT_EQ(cases, 7 * 2 * 2 * 3);
}

// ---- a power cut after any prefix of a burst --------------------------------------------------

// A disk that keeps what was flushed: file data is durable after fsync of its descriptor, names
// (create, rename, unlink) after fsync of their folder. A power cut leaves the durable view.
struct Disk {
    struct Inode {
        std::string data, durable;
    };
    std::vector<Inode> inodes;
    std::map<std::string, int> names, durableNames; // path -> inode
    std::map<int, int> fds;                         // fd -> inode (-1: the folder)
    int nextFd = 100;
    std::string folder;

    int open(const std::string& p, int flags) {
        if (flags & O_DIRECTORY) {
            if (p != folder) return errno = ENOENT, -1;
            fds[nextFd] = -1;
            return nextFd++;
        }
        auto it = names.find(p);
        int ino;
        if (it == names.end()) {
            if (!(flags & O_CREAT)) return errno = ENOENT, -1;
            inodes.push_back({});
            ino = static_cast<int>(inodes.size()) - 1;
            names[p] = ino;
        } else {
            ino = it->second;
            if (flags & O_TRUNC) inodes[ino].data.clear();
        }
        fds[nextFd] = ino;
        return nextFd++;
    }
    ssize_t write(int fd, const void* b, size_t n) {
        inodes[fds.at(fd)].data.append(static_cast<const char*>(b), n);
        return static_cast<ssize_t>(n);
    }
    int fsync(int fd) {
        int ino = fds.at(fd);
        if (ino < 0)
            durableNames = names;
        else
            inodes[ino].durable = inodes[ino].data;
        return 0;
    }
    int close(int fd) { return fds.erase(fd) ? 0 : (errno = EBADF, -1); }
    int rename(const std::string& a, const std::string& b) {
        auto it = names.find(a);
        if (it == names.end()) return errno = ENOENT, -1;
        names[b] = it->second;
        names.erase(a);
        return 0;
    }
    int unlink(const std::string& p) { return names.erase(p) ? 0 : (errno = ENOENT, -1); }
    // What is read back after the power cut, or nullopt when the name is gone.
    std::optional<std::string> afterPowerCut(const std::string& p) const {
        auto it = durableNames.find(p);
        if (it == durableNames.end()) return std::nullopt;
        return inodes[it->second].durable;
    }
};

// Runs every operation through the model disk, stopping (as at a power cut) after `budget` of them.
struct CutDisk {
    Disk disk;
    long budget = -1, used = 0;
    bool fsyncLies = false; // a disk whose file flush does nothing (to show the harness can fail)
    bool spent() { return ++used, budget >= 0 && used > budget; }
    FileOps ops() {
        FileOps o;
        o.open = [this](const char* p, int f, mode_t) {
            return spent() ? (errno = EIO, -1) : disk.open(p, f);
        };
        o.write = [this](int fd, const void* b, size_t n) -> ssize_t {
            return spent() ? (errno = EIO, -1) : disk.write(fd, b, n);
        };
        o.fsync = [this](int fd) {
            if (spent()) return errno = EIO, -1;
            if (fsyncLies && disk.fds.at(fd) >= 0) return 0;
            return disk.fsync(fd);
        };
        o.close = [this](int fd) { return spent() ? (errno = EIO, -1) : disk.close(fd); };
        o.rename = [this](const char* a, const char* b) {
            return spent() ? (errno = EIO, -1) : disk.rename(a, b);
        };
        o.unlink = [this](const char* p) { return spent() ? (errno = EIO, -1) : disk.unlink(p); };
        return o;
    }
};

// For each prefix of the burst's operations: the file the next start reads. Returns how many cuts
// left no readable state.
int powerCuts(bool fsyncLies, long* prefixes) {
    TempDir dir; // only its name: the model holds the files
    const std::string save = dir.path.string() + "/" + Settings::kFileName;
    auto burst = [&](CutDisk& cd) {
        cd.disk.folder = dir.path.string();
        cd.fsyncLies = fsyncLies;
        auto files = makeFiles(dir.path.string(), dir.path.string(), {}, cd.ops());
        Settings store(*files, {});
        ProgressRecord rec;
        long saveBudget = cd.budget;
        cd.budget = -1;
        stepOfBurst(rec, store, 1); // the last good save, flushed whole
        cd.disk.durableNames = cd.disk.names;
        for (auto& i : cd.disk.inodes)
            i.durable = i.data;
        cd.used = 0;
        cd.budget = saveBudget;
        stepOfBurst(rec, store, 2);
    };
    CutDisk whole;
    burst(whole);
    const long total = whole.used;
    int lost = 0;
    for (long k = 0; k <= total; ++k) {
        CutDisk cd;
        cd.budget = k;
        burst(cd);
        auto bytes = cd.disk.afterPowerCut(save);
        auto doc = bytes ? Settings::decode(*bytes) : std::nullopt;
        long at = doc ? progressOf(*doc) : -1;
        if (at != 16 && at != 32) ++lost; // the last good step or the new one, else the state is gone
    }
    *prefixes = total + 1;
    return lost;
}

TEST(CrashSafeSaves, APowerCutAfterAnyPrefixOfABurstLeavesAReadableState) {
    long prefixes = 0;
    EXPECT_EQ(powerCuts(false, &prefixes), 0);
    EXPECT_GE(prefixes, 9); // open, write, fsync, close, rename, folder open, fsync, close: one replace
    // The same cuts on a disk whose file flush does nothing lose the save: the model can tell.
    long unused = 0;
    EXPECT_GT(powerCuts(true, &unused), 0);
}

} // namespace
} // namespace hl
