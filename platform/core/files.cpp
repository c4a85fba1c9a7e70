// The documents and temporary folders. A write never leaves half a file: the new content goes to
// a temporary file beside the old one, is flushed to the disk, and is renamed over it. Nothing the
// game writes is ever opened through a link: temporary files are made new under names nobody can
// guess (O_EXCL|O_NOFOLLOW), and a rename replaces whatever sits at the final name.
#include "platform/core/services.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace hl {

FileOps FileOps::posix() {
    FileOps o;
    o.open = [](const char* p, int flags, mode_t mode) { return ::open(p, flags, mode); };
    o.write = [](int fd, const void* b, size_t n) { return ::write(fd, b, n); };
    o.fsync = [](int fd) { return ::fsync(fd); };
    o.close = [](int fd) { return ::close(fd); };
    o.rename = [](const char* a, const char* b) { return ::rename(a, b); };
    o.unlink = [](const char* p) { return ::unlink(p); };
    return o;
}

namespace {

constexpr const char* kTempHead = ".hoistling-";
constexpr const char* kTempTail = ".tmp";
constexpr size_t kTempRandom = 12;
// The private folder of a run inside the temporary folder: "hoistling-PID-XXXXXX".
constexpr const char* kPrivateHead = "hoistling-";

// Letters from the system's generator: a name another user cannot guess ahead. The kernel's pool
// is read as a file (the browser's crypto source on the web): the default source on x86 is RDSEED,
// about 24 us a draw on a virtual machine, which made a save's temporary name cost more than the
// save's own write. Each draw gives five letters (62^5 < 2^32).
std::string randomLetters(size_t n) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr unsigned kLetters = sizeof kAlphabet - 1;
    std::optional<std::random_device> rd;
    try {
        rd.emplace("/dev/urandom");
    } catch (const std::exception&) {
        rd.emplace(); // no such file here: whatever the library has
    }
    std::string s;
    while (s.size() < n) {
        unsigned word = (*rd)();
        for (int i = 0; i < 5 && s.size() < n; ++i, word /= kLetters)
            s.push_back(kAlphabet[word % kLetters]);
    }
    return s;
}

bool allDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool processAlive(long pid) {
    return pid > 0 && (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// "hoistling-PID-XXXXXX": *pid gets PID.
bool isPrivateFolderName(const std::string& name, long* pid) {
    const size_t head = std::strlen(kPrivateHead);
    if (name.compare(0, head, kPrivateHead) != 0) return false;
    size_t dash = name.find('-', head);
    if (dash == std::string::npos || name.size() != dash + 7) return false;
    std::string digits = name.substr(head, dash - head);
    if (!allDigits(digits)) return false;
    for (size_t i = dash + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    if (pid) *pid = std::atol(digits.c_str());
    return true;
}

class DiskFiles : public Files {
  public:
    DiskFiles(std::string docs, std::string tempRoot, LogFn logFn, FileOps ops)
        : docs_(std::move(docs)), tempRoot_(std::move(tempRoot)), log_(std::move(logFn)),
          ops_(std::move(ops)) {
        for (const std::string* dir : {&docs_, &tempRoot_}) {
            std::error_code ec;
            if (fs::is_directory(*dir, ec)) continue;
            // A folder the game makes is the player's alone.
            fs::create_directories(fs::path(*dir).parent_path(), ec);
            if (::mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST)
                log("Couldn't make the folder " + *dir + ": " + std::strerror(errno));
        }
        removeStrays(docs_);
        if (tempRoot_ != docs_) removeStrays(tempRoot_);
        std::string tmpl = tempRoot_ + "/" + kPrivateHead + std::to_string(::getpid()) + "-XXXXXX";
        if (char* made = ::mkdtemp(tmpl.data())) {
            temp_ = made;
            ownTemp_ = true;
        } else {
            // Still safe without it: every write goes through a fresh temporary and a rename.
            log("Couldn't make a private temporary folder in " + tempRoot_ + ": " + std::strerror(errno));
            temp_ = tempRoot_;
        }
    }

    ~DiskFiles() override {
        if (!ownTemp_) return;
        std::error_code ec;
        fs::remove_all(temp_, ec);
    }

    std::string path(Folder f, const std::string& name) const override {
        return (f == Folder::Documents ? docs_ : temp_) + "/" + name;
    }

    std::optional<std::string> read(Folder f, const std::string& name, std::string* why) override {
        auto fail = [&](const std::string& reason) -> std::optional<std::string> {
            if (why) *why = reason;
            return std::nullopt;
        };
        if (!validName(name)) return fail("bad file name");
        // Not through a link, and without waiting on a pipe or device put in the file's place.
        int fd = ::open(path(f, name).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return fail(std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            int e = errno;
            ::close(fd);
            return fail(std::strerror(e));
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return fail("not a regular file");
        }
        if (st.st_size > static_cast<off_t>(kMaxFileRead)) {
            ::close(fd);
            return fail("file too large");
        }
        std::string data;
        char buf[16384];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int e = errno;
                ::close(fd);
                return fail(std::strerror(e));
            }
            if (n == 0) break;
            if (data.size() + static_cast<size_t>(n) > kMaxFileRead) {
                ::close(fd);
                return fail("file too large");
            }
            data.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
        return data;
    }

    bool write(Folder f, const std::string& name, const std::string& data) override {
        if (!validName(name)) {
            log("Couldn't write " + name + ": bad file name");
            return false;
        }
        const std::string target = path(f, name);
        const std::string dir = fs::path(target).parent_path().string();
        std::string tmp;
        auto fail = [&](const char* step, int err, int fd) {
            log("Couldn't write " + name + " (" + step + "): " + (err ? std::strerror(err) : "short write"));
            if (fd >= 0) ops_.close(fd);
            if (!tmp.empty()) ops_.unlink(tmp.c_str());
            return false;
        };
        int fd = createTempFile(dir, &tmp, ops_);
        if (fd < 0) {
            tmp.clear(); // nothing was made
            return fail("open", errno, -1);
        }
        const char* p = data.data();
        size_t left = data.size();
        while (left > 0) {
            ssize_t n = ops_.write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail("write", errno, fd);
            if (n == 0) return fail("write", 0, fd); // no progress: the disk took nothing
            p += n;
            left -= static_cast<size_t>(n);
        }
        if (ops_.fsync(fd) != 0) return fail("fsync", errno, fd);
        if (ops_.close(fd) != 0) return fail("close", errno, -1);
        // A link at the target is replaced by the new file; what it pointed at is never touched.
        if (ops_.rename(tmp.c_str(), target.c_str()) != 0) return fail("rename", errno, -1);
        // The rename itself must reach the disk too. If this flush fails the new content is already
        // in place, so the write stands; it is only logged.
        int dfd = ops_.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (dfd < 0 || ops_.fsync(dfd) != 0)
            log("Couldn't flush the folder of " + name + ": " + std::strerror(errno));
        if (dfd >= 0) ops_.close(dfd);
        return true;
    }

    bool remove(Folder f, const std::string& name) override {
        if (!validName(name)) return false;
        if (ops_.unlink(path(f, name).c_str()) == 0 || errno == ENOENT) return true;
        log("Couldn't delete " + name + ": " + std::strerror(errno));
        return false;
    }

    bool exists(Folder f, const std::string& name) const override {
        std::error_code ec;
        return validName(name) && fs::is_regular_file(fs::symlink_status(path(f, name), ec));
    }

    bool present(Folder f, const std::string& name) const override {
        if (!validName(name)) return false;
        struct stat st {};
        return ::lstat(path(f, name).c_str(), &st) == 0 || errno != ENOENT;
    }

    bool keepAside(Folder f, const std::string& name, const std::string& newName) override {
        if (!validName(name) || !validName(newName)) return false;
        const std::string from = path(f, name), to = path(f, newName);
        struct stat st {};
        const bool taken = ::lstat(to.c_str(), &st) == 0;
        if (taken || errno != ENOENT) {
            log("Couldn't keep " + name + " aside as " + newName + ": " +
                (taken ? std::string("the name is taken") : std::strerror(errno)));
            return false;
        }
        if (ops_.rename(from.c_str(), to.c_str()) != 0) {
            log("Couldn't keep " + name + " aside as " + newName + ": " + std::strerror(errno));
            return false;
        }
        int dfd = ops_.open(fs::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (dfd >= 0) {
            ops_.fsync(dfd);
            ops_.close(dfd);
        }
        return true;
    }

  private:
    // Names stay inside their folder.
    static bool validName(const std::string& name) {
        if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
        for (const auto& part : fs::path(name))
            if (part == "..") return false;
        return true;
    }

    // What a run that crashed mid-write left: its temporary files and its private folder (its
    // process is gone). Only the game's own names, only regular files and folders that are ours;
    // a link is never followed.
    void removeStrays(const std::string& dir) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            long pid = 0;
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
            if (isOwnTempName(file, &pid) && S_ISREG(st.st_mode) && !processAlive(pid)) {
                if (ops_.unlink(it->path().c_str()) == 0) log("Removed the stray temporary file " + file);
            } else if (isPrivateFolderName(file, &pid) && S_ISDIR(st.st_mode) && !processAlive(pid)) {
                std::error_code rec;
                fs::remove_all(it->path(), rec);
                if (!rec) log("Removed the stray temporary folder " + file);
            }
        }
    }

    void log(const std::string& s) const {
        if (log_) log_(s);
    }

    std::string docs_, tempRoot_, temp_;
    bool ownTemp_ = false;
    LogFn log_;
    FileOps ops_;
};

} // namespace

int createTempFile(const std::string& dir, std::string* path, const FileOps& ops) {
    const std::string head = dir + "/" + kTempHead + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string p = head + randomLetters(kTempRandom) + kTempTail;
        int fd = ops.open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (path) *path = p;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool isOwnTempName(const std::string& name, long* pid) {
    const size_t head = std::strlen(kTempHead), tail = std::strlen(kTempTail);
    if (name.size() < head + tail + 3 || name.compare(0, head, kTempHead) != 0 ||
        name.compare(name.size() - tail, tail, kTempTail) != 0)
        return false;
    const std::string mid = name.substr(head, name.size() - head - tail);
    size_t dash = mid.find('-');
    if (dash == std::string::npos || mid.size() - dash - 1 != kTempRandom) return false;
    const std::string digits = mid.substr(0, dash);
    if (!allDigits(digits)) return false;
    for (size_t i = dash + 1; i < mid.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(mid[i]))) return false;
    if (pid) *pid = std::atol(digits.c_str());
    return true;
}

bool writeFileBeside(const std::string& file, const std::function<bool(std::FILE*)>& fill) {
    std::string dir = fs::path(file).parent_path().string();
    if (dir.empty()) dir = ".";
    std::string tmp;
    int fd = createTempFile(dir, &tmp);
    if (fd < 0) return false;
    std::FILE* fp = ::fdopen(fd, "wb");
    if (!fp) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    bool ok = fill(fp);
    ok = std::fclose(fp) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

std::unique_ptr<Files> makeFiles(const std::string& documents, const std::string& temporary, LogFn log,
                                 FileOps ops) {
    std::string temp = temporary;
    if (temp.empty()) {
        std::error_code ec;
        temp = fs::temp_directory_path(ec).string();
        if (ec || temp.empty()) temp = "/tmp";
    }
    std::string docs = documents.empty() ? (fs::path(temp) / "hoistling").string() : documents;
    while (docs.size() > 1 && docs.back() == '/')
        docs.pop_back();
    while (temp.size() > 1 && temp.back() == '/')
        temp.pop_back();
    return std::make_unique<DiskFiles>(docs, temp, std::move(log), std::move(ops));
}

} // namespace hl
