// The save store: the scramble, every way a file can fail to load, and writes that survive a kill.
#include "game/settings.h"
#include "platform/core/services.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

using test::TempDir;

// Each test gets its own directory, and the stores made here share it through one Files object. A
// test writes raw bytes or sets keys, then opens a second store, which can know only what reached
// the disk. Log lines from these stores collect in one list, so tests tell a real load from a
// fallback to an empty document by its "Loaded settings" line. Member order matters: files is
// built from dir.path, so dir must be declared before it.
struct SaveStoreTest : ::testing::Test {
    TempDir dir;
    std::vector<std::string> log;
    std::unique_ptr<Files> files = makeFiles(dir.path.string(), (dir.path / "tmp").string(), {});
    std::unique_ptr<Settings> store() {
        return std::make_unique<Settings>(*files, [this](const std::string& l) { log.push_back(l); });
    }
    void writeRaw(const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before a test calls load().
        std::ofstream(dir.path / Settings::kFileName, std::ios::binary) << bytes;
    }
    std::string readRaw() {
        std::ifstream in(dir.path / Settings::kFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST(Scramble, PositionRuleUsesEntryPMod4Plus1) {
    // Positions 1 and 5 share entry 2; positions 1..4 use entries 2, 3, 4, 1.
    std::string out = scramble(std::string(8, 'A'));
    ASSERT_EQ(out.size(), 8u + kScrambleTable[4]);
    // Position p, counted from 1, uses entry p % 4 + 1: p = 3 gives 4, p = 4 wraps to 1. Entries
    // count from 1 too, hence the - 1 when indexing the table.
    const int entryFor[8] = {2, 3, 4, 1, 2, 3, 4, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], shiftChar('A', kScrambleTable[entryFor[i] - 1])) << "position " << i + 1;
    EXPECT_EQ(out[0], out[4]);
    std::set<char> firstFour(out.begin(), out.begin() + 4);
    // Four different results from the same letter mean the four shifts differ modulo 95, so a
    // mixed-up entry order could not pass unnoticed.
    EXPECT_EQ(firstFour.size(), 4u);
}

TEST(Scramble, ShiftWrapsAroundThePrintableRange) {
    // The range 32 to 126 holds 95 characters, so one step past '~' (126) comes back to the space
    // (32), and any multiple of 95, negative ones included, changes nothing.
    EXPECT_EQ(shiftChar('~', 1), ' ');
    EXPECT_EQ(shiftChar(' ', -1), '~');
    EXPECT_EQ(shiftChar('A', 95), 'A');
    EXPECT_EQ(shiftChar('A', -95 * 3), 'A');
    // Any byte, printable or not, lands in the printable range and shifts back to a printable one.
    for (int c = 0; c < 256; ++c) {
        char s = shiftChar(static_cast<char>(c), 73);
        // Compared as unsigned because plain char may be signed, which would show a byte of 128 or
        // more as negative.
        EXPECT_GE(static_cast<unsigned char>(s), 32);
        EXPECT_LE(static_cast<unsigned char>(s), 126);
    }
}

TEST(Scramble, RoundTripOfPrintableText) {
    std::string all;
    for (int c = 32; c <= 126; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(unscramble(scramble(all)), all);
    // The fixed seed repeats the same texts on each run; lengths run from 0 to 299, so an empty
    // text is possible.
    std::mt19937 rng(7);
    for (int n = 0; n < 50; ++n) {
        std::string t(rng() % 300, ' ');
        for (char& c : t)
            c = static_cast<char>(32 + rng() % 95);
        EXPECT_EQ(unscramble(scramble(t, [&] { return static_cast<unsigned>(rng()); })), t);
    }
    // The filler is printable and the file no longer than the filler count reads as nothing.
    std::string f = scramble("");
    ASSERT_EQ(f.size(), static_cast<size_t>(kScrambleTable[4]));
    for (char c : f)
        EXPECT_TRUE(c >= 32 && c <= 126);
    EXPECT_EQ(unscramble(f), "");
}

TEST_F(SaveStoreTest, MissingFileGivesAnEmptyDocumentAndTheSystemsReason) {
    auto s = store();
    EXPECT_FALSE(s->get("sfx")); // before any load there is no document
    s->load();
    // A missing file still counts as loaded, with an empty document in place.
    EXPECT_TRUE(s->loaded());
    EXPECT_EQ(s->document(), json::object());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Couldn't load settings: No such file or directory");
}

TEST_F(SaveStoreTest, EveryDamagedFileLoadsAsAnEmptyDocument) {
    std::string good = scramble(R"({"numDays":5,"curXP":120})");
    std::string flipped = good;
    // Shifts add up, so moving the scrambled character by one moves the unscrambled one by one as
    // well.
    flipped[0] = shiftChar(flipped[0], 1); // '{' becomes '|'
    std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Valid JSON whose x's alone fill the limit; the eight characters around them take it over, so
    // size is the only thing wrong with it.
    std::string big = "{\"a\":\"" + std::string(Settings::kMaxFileSize, 'x') + "\"}";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"only filler", std::string(kScrambleTable[4], 'q')},
        {"plain JSON (not scrambled)", R"({"numDays":5})"},
        {"cut short by a write", good.substr(0, good.size() / 2)},
        {"a damaged character", flipped},
        {"JSON but not an object", scramble("[1,2,3]")},
        {"a bare number", scramble("42")},
        {"nested deeper than the parser should go", scramble(deep)},
        {"larger than any save", scramble(big)},
        {"binary bytes", std::string("\x00\xff\x01\x80garbage\n\t", 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRaw(c.bytes);
        // Cleared for each case, so an earlier case's lines can't affect the check below.
        log.clear();
        auto s = store();
        EXPECT_NO_THROW(s->load());
        EXPECT_EQ(s->document(), json::object());
        EXPECT_FALSE(s->get("numDays"));
        EXPECT_FALSE(logged("Loaded settings"));
    }
    // And the undamaged file does load.
    writeRaw(good);
    auto s = store();
    s->load();
    EXPECT_EQ(s->get("numDays"), json(5));
    EXPECT_TRUE(logged("Loaded settings"));
}

TEST_F(SaveStoreTest, SetRewritesTheWholeFileAndReadsBack) {
    auto s = store();
    s->load();
    s->save();
    EXPECT_EQ(unscramble(readRaw()), "{}"); // an empty document is "{}" and its filler
    s->set("numDays", 3);
    s->set("availableStoreImage", "art/icon_3_2.png");
    s->set("title", "Caf\xc3\xa9 \"Lift\"\n"); // non-ASCII and control characters go out escaped
    // Keys come back in the order they were set, and taking them empties the list.
    EXPECT_EQ(s->takeWrites(), (std::vector<std::string>{"numDays", "availableStoreImage", "title"}));
    EXPECT_TRUE(s->takeWrites().empty());

    // No save() followed the set() calls, so finding the values here shows that set() writes the
    // file itself.
    auto t = store();
    t->load();
    EXPECT_EQ(t->get("numDays"), json(3));
    EXPECT_EQ(t->get("availableStoreImage"), json("art/icon_3_2.png"));
    EXPECT_EQ(t->get("title"), json("Caf\xc3\xa9 \"Lift\"\n"));
    EXPECT_FALSE(t->get("absent"));

    t->deleteFile();
    auto u = store();
    u->load();
    EXPECT_EQ(u->document(), json::object());
}

TEST_F(SaveStoreTest, AFailedWriteKeepsTheDocumentAndTheOldFile) {
    auto s = store();
    s->load();
    s->set("numDays", 2);
    std::string before = readRaw();

    // Only the rename is replaced; the other operations stay real, so the write fails at the step
    // that would put the new file in place.
    FileOps ops = FileOps::posix();
    ops.rename = [](const char*, const char*) {
        errno = ENOSPC;
        return -1;
    };
    auto failing = makeFiles(dir.path.string(), (dir.path / "tmp").string(), {}, ops);
    Settings f(*failing, [this](const std::string& l) { log.push_back(l); });
    f.load();
    f.set("numDays", 9);
    EXPECT_EQ(f.get("numDays"), json(9)); // still in memory for the rest of the run
    EXPECT_FALSE(f.save());
    EXPECT_EQ(readRaw(), before);
    auto t = store();
    t->load();
    EXPECT_EQ(t->get("numDays"), json(2));
}

TEST_F(SaveStoreTest, AWriterKilledMidBurstLeavesAWholeFile) {
    {
        auto s = store();
        s->load();
        s->set("marker", "whole");
    }
    std::mt19937 rng(3);
    for (int round = 0; round < 12; ++round) {
        pid_t pid = fork();
        // This must stop the test: kill() with a pid of -1 would signal every process the caller
        // may signal.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Bursts of sixteen keys, as the end of a day writes them, until killed.
            auto files2 = makeFiles(dir.path.string(), (dir.path / "tmp").string(), {});
            Settings s(*files2, {});
            s.load();
            // The value length cycles from 200 to 249, so the file's size keeps changing between
            // bursts.
            for (int n = 0;; ++n)
                for (int k = 0; k < 16; ++k)
                    s.set("key" + std::to_string(k), std::string(200 + n % 50, 'a' + k));
        }
        // Waits from 2 to just under 22 ms, so the kill lands at varying points of the writing.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        kill(pid, SIGKILL);
        int status = 0;
        // Reaps the child, so it is gone before the file is read; the status then proves that it
        // was still writing and had not exited early.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        log.clear();
        auto s = store();
        s->load();
        SCOPED_TRACE("round " + std::to_string(round));
        // A torn file would load quietly as an empty document, so both the log line and the marker
        // are checked. The marker is set just once, before the first round, and each child must
        // carry it through its rewrites.
        EXPECT_TRUE(logged("Loaded settings"));
        EXPECT_EQ(s->get("marker"), json("whole"));
    }
}

} // namespace
} // namespace hl
