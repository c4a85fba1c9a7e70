// The documents folder: a replace is all or nothing whichever system call fails, names stay
// inside their folder. (Leftovers of a crashed run: reliability_disk_test.)
#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace hl {
namespace {

struct FilesTest : ::testing::Test {
    void SetUp() override {
        // The process id and test name keep tests running side by side apart; clearing the folder
        // first covers an earlier process that had the same id.
        dir = fs::temp_directory_path() / ("hl_files_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "docs");
        fs::create_directories(dir / "temp");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each call builds a new Files over the same two folders, so one made with failing calls finds
    // what an earlier one wrote. The log callback holds this fixture, which must outlive the
    // result.
    std::unique_ptr<Files> make(FileOps ops = FileOps::posix()) {
        return makeFiles((dir / "docs").string(), (dir / "temp").string(),
                         [this](const std::string& l) { logs.push_back(l); }, std::move(ops));
    }
    // Reads the disk without going through Files, so replaced system calls cannot colour the
    // result. A file that is not there reads as an empty string.
    std::string onDisk(const std::string& name) {
        std::ifstream in(dir / "docs" / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> docsListing() {
        // Directory order is unspecified, hence the sort. The listing takes in any name, so a
        // leftover temporary makes the comparisons fail.
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir / "docs"))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
    std::vector<std::string> logs;
};

TEST_F(FilesTest, ReadWriteRemoveRoundTrip) {
    auto files = make();
    std::string why;
    EXPECT_FALSE(files->read(Folder::Documents, "settings.json", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(files->exists(Folder::Documents, "settings.json"));

    // The explicit length carries the zero byte: 7 characters of JSON, the zero and 4 of "tail"
    // make 12. Without it the string would end after 7.
    std::string data("{\"a\":1}\0tail", 12); // binary-safe
    ASSERT_TRUE(files->write(Folder::Documents, "settings.json", data));
    EXPECT_TRUE(files->exists(Folder::Documents, "settings.json"));
    EXPECT_EQ(files->read(Folder::Documents, "settings.json").value_or(""), data);
    // Shorter than the 12 bytes before it, so remains of the old content would show at the end.
    ASSERT_TRUE(files->write(Folder::Documents, "settings.json", "second"));
    EXPECT_EQ(onDisk("settings.json"), "second");
    EXPECT_EQ(docsListing(), std::vector<std::string>{"settings.json"}); // no temporary left

    ASSERT_TRUE(files->write(Folder::Temporary, "shot.png", "png"));
    // Temporary files live in the run's own folder inside the temporary one.
    const fs::path shot = files->path(Folder::Temporary, "shot.png");
    EXPECT_EQ(shot.parent_path().parent_path(), dir / "temp");
    EXPECT_EQ(shot.filename(), "shot.png");
    EXPECT_TRUE(fs::exists(shot));

    EXPECT_TRUE(files->remove(Folder::Documents, "settings.json"));
    EXPECT_FALSE(files->exists(Folder::Documents, "settings.json"));
    // Removing an absent file counts as success, so a caller need not check for it first.
    EXPECT_TRUE(files->remove(Folder::Documents, "settings.json")); // already gone is fine

    // Names cannot leave their folder.
    for (const char* bad : {"../escape.json", "/etc/passwd", "a/../../b", ""}) {
        EXPECT_FALSE(files->write(Folder::Documents, bad, "x")) << bad;
        EXPECT_FALSE(files->read(Folder::Documents, bad)) << bad;
    }
    // From docs, "../escape.json" would land one level up, so that is where to look.
    EXPECT_FALSE(fs::exists(dir / "escape.json"));
}

// Each system call of a replace, failed in turn: the old file stays whole, the temporary goes.
TEST_F(FilesTest, FailedReplaceLeavesTheOldFileWhole) {
    // The step picks which call is replaced below, and err is the errno it reports. "write0" has
    // none, since a write returning 0 reports no error.
    struct Case {
        const char* step;
        int err;
    };
    for (Case c : {Case{"open", EACCES},
                   {"write", ENOSPC},
                   {"write", EIO},
                   {"write0", 0},
                   {"fsync", EIO},
                   {"close", EIO},
                   {"rename", EXDEV}}) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.err));
        // Every case starts from an empty folder and an empty log, so neither a file nor a message
        // of the previous case can satisfy the checks.
        fs::remove_all(dir / "docs");
        fs::create_directories(dir / "docs");
        logs.clear();
        // The old file is written with the real calls, before any of them is made to fail.
        auto setup = make();
        ASSERT_TRUE(setup->write(Folder::Documents, "settings.json", "old content"));

        FileOps ops = FileOps::posix();
        // An untouched second copy for the replacements to forward to, captured by value.
        FileOps real = FileOps::posix();
        std::string step = c.step;
        int err = c.err;
        bool wroteSome = false;
        if (step == "open")
            ops.open = [=](const char* p, int f, mode_t m) {
                // Only opening a temporary fails; other names go through to the real call. Setting
                // errno beforehand does no harm there, as it counts only when -1 is returned.
                errno = err;
                return isOwnTempName(fs::path(p).filename().string()) ? -1 : real.open(p, f, m);
            };
        if (step == "write")
            ops.write = [=, &wroteSome](int fd, const void* b, size_t n) -> ssize_t {
                // Part of the data lands first, as on a disk filling up.
                if (!wroteSome) {
                    // The flag is captured by reference so that it survives between calls and
                    // copies of the function. Offered all 26 bytes of the new content at once, the
                    // first call lands 13 and the next one fails.
                    wroteSome = true;
                    return real.write(fd, b, n / 2);
                }
                errno = err;
                return -1;
            };
        // A loop that watched only for -1 would never end here, as no call makes progress.
        if (step == "write0") ops.write = [](int, const void*, size_t) -> ssize_t { return 0; };
        if (step == "fsync")
            ops.fsync = [=](int) {
                errno = err;
                return -1;
            };
        if (step == "close")
            ops.close = [=](int fd) {
                // The descriptor is really closed before the failure is reported, so the test
                // leaks none.
                real.close(fd);
                errno = err;
                return -1;
            };
        // By now the temporary is fully written, so this case checks that even a complete one is
        // removed.
        if (step == "rename")
            ops.rename = [=](const char*, const char*) {
                errno = err;
                return -1;
            };
        auto files = make(ops);
        EXPECT_FALSE(files->write(Folder::Documents, "settings.json", "new content that is longer"));
        EXPECT_EQ(onDisk("settings.json"), "old content");
        EXPECT_EQ(docsListing(), std::vector<std::string>{"settings.json"});
        // The last line logged must name the file, and for a full disk also give the system's own
        // text for the error.
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find("settings.json"), std::string::npos) << logs.back();
        if (err == ENOSPC) {
            EXPECT_NE(logs.back().find(std::strerror(ENOSPC)), std::string::npos) << logs.back();
        }
    }
}

TEST_F(FilesTest, ShortWritesAndInterruptionsStillWriteEverything) {
    FileOps ops = FileOps::posix();
    FileOps real = FileOps::posix();
    int calls = 0;
    // Every third call is interrupted before writing anything, and the others take at most 7
    // bytes, so the writer must both retry and carry on from where it stopped.
    ops.write = [&](int fd, const void* b, size_t n) -> ssize_t {
        if (++calls % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        return real.write(fd, b, std::min<size_t>(n, 7));
    };
    auto files = make(ops);
    std::string data(1000, 'q');
    // The letters repeat every 26 bytes, so a 7-byte piece lost or written twice shifts what
    // follows; a single repeated letter would show only a wrong length.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(files->write(Folder::Documents, "settings.json", data));
    EXPECT_EQ(onDisk("settings.json"), data);
    // 1000 bytes at 7 a call need at least 143 successful writes, and with the interruptions
    // between them 214 calls, which proves the replacement was really used.
    EXPECT_GT(calls, 140);
}

TEST_F(FilesTest, FolderFlushFailureAfterTheRenameKeepsTheNewFile) {
    // The rename has happened, so the new content is what a reader sees: the write stands.
    FileOps ops = FileOps::posix();
    FileOps real = FileOps::posix();
    int fsyncs = 0;
    // The first flush is the temporary file's and goes through; the second is the folder's, after
    // the rename, and fails.
    ops.fsync = [&](int fd) {
        if (++fsyncs == 2) {
            errno = EIO;
            return -1;
        }
        return real.fsync(fd);
    };
    auto files = make(ops);
    EXPECT_TRUE(files->write(Folder::Documents, "settings.json", "new"));
    // Exactly two: the failed folder flush is not tried again.
    EXPECT_EQ(fsyncs, 2);
    EXPECT_EQ(onDisk("settings.json"), "new");
    ASSERT_FALSE(logs.empty());
    // Success is still returned, so the log is where this failure shows.
    EXPECT_NE(logs.back().find("flush the folder"), std::string::npos);
}

} // namespace
} // namespace hl
