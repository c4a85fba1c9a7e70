// The documents and temporary folders. A write never leaves half a file: the new content goes to
// a temporary file beside the old one, is flushed to the disk, and is renamed over it.
#include "platform/services.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace hl {

// Keeps named files in two folders, documents and temporary, behind the Files interface. makeFiles
// settles both folder paths and builds a DiskFiles, which creates the folders and clears leftover
// temporary files before it serves a call. Reads go through stdio, while writing, flushing,
// renaming and deleting go through the FileOps table, so a caller can replace those system calls;
// the table built here forwards to the real ones. Failures come back as return values, with the
// cause logged or handed to the caller.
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

// SDL returns the path with a trailing separator, dropped here because path() adds its own, and
// the buffer must be released with SDL_free. When SDL has no folder to give, a subfolder of the
// system's temporary one stands in.
std::string defaultDocuments() {
    char* p = SDL_GetPrefPath("Hoistling", "hoistling");
    if (!p) return (fs::temp_directory_path() / "hoistling").string();
    std::string s = p;
    SDL_free(p);
    if (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// The temporary files of a write are "NAME.tmp.PID".
std::optional<long> tempOwner(const std::string& file) {
    // For "a.tmp.42" the marker is found at 1 and the digits start at 6, giving 42. A file with
    // nothing before the marker or nothing after it is no match, nor is "a.tmp.4x".
    size_t at = file.rfind(".tmp.");
    if (at == std::string::npos || at == 0 || at + 5 >= file.size()) return std::nullopt;
    long pid = 0;
    for (size_t i = at + 5; i < file.size(); ++i) {
        // The bound is tested before the multiplication, so pid never exceeds 1000000009 and
        // cannot overflow even a 32-bit long.
        if (file[i] < '0' || file[i] > '9' || pid > 100000000) return std::nullopt;
        pid = pid * 10 + (file[i] - '0');
    }
    return pid;
}

class DiskFiles : public Files {
  public:
    DiskFiles(std::string docs, std::string temp, bool ownTemp, LogFn logFn, FileOps ops)
        : docs_(std::move(docs)), temp_(std::move(temp)), log_(std::move(logFn)), ops_(std::move(ops)) {
        // A folder that can't be made is only logged; construction goes on, and later reads and
        // writes there report their own errors.
        for (const std::string* dir : {&docs_, &temp_}) {
            std::error_code ec;
            fs::create_directories(*dir, ec);
            if (ec) log("Couldn't make the folder " + *dir + ": " + ec.message());
        }
        removeStrays(docs_);
        // The system's shared temporary folder holds other programs' files: left alone.
        if (ownTemp && temp_ != docs_) removeStrays(temp_);
    }

    // Joins without checking the name; read, write, remove and exists call validName before using
    // the result.
    std::string path(Folder f, const std::string& name) const override {
        return (f == Folder::Documents ? docs_ : temp_) + "/" + name;
    }

    std::optional<std::string> read(Folder f, const std::string& name, std::string* why) override {
        auto fail = [&](const std::string& reason) -> std::optional<std::string> {
            if (why) *why = reason;
            return std::nullopt;
        };
        if (!validName(name)) return fail("bad file name");
        std::FILE* fp = std::fopen(path(f, name).c_str(), "rb");
        if (!fp) return fail(std::strerror(errno));
        std::string data;
        char buf[16384];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) {
            // Tested before the append, so data never grows past the limit. An empty file yields
            // an empty string, not nullopt.
            if (data.size() + n > kMaxFileRead) {
                std::fclose(fp);
                return fail("file too large");
            }
            data.append(buf, n);
        }
        bool err = std::ferror(fp) != 0;
        // Saved before fclose, which may change errno.
        int e = errno;
        std::fclose(fp);
        if (err) return fail(std::strerror(e));
        return data;
    }

    bool write(Folder f, const std::string& name, const std::string& data) override {
        if (!validName(name)) {
            log("Couldn't write " + name + ": bad file name");
            return false;
        }
        const std::string target = path(f, name);
        // Being beside the target keeps the rename within one folder, where it replaces the old
        // file in one step; the pid keeps two processes from sharing a temporary file.
        const std::string tmp = target + ".tmp." + std::to_string(::getpid());
        // errno is passed as an argument so that it is read before the logging, close and unlink
        // here can change it. An fd of -1 means there is nothing to close.
        auto fail = [&](const char* step, int err, int fd) {
            log("Couldn't write " + name + " (" + step + "): " + (err ? std::strerror(err) : "short write"));
            if (fd >= 0) ops_.close(fd);
            ops_.unlink(tmp.c_str());
            return false;
        };
        int fd = ops_.open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return fail("open", errno, -1);
        const char* p = data.data();
        size_t left = data.size();
        while (left > 0) {
            // A write may take only part of the data: if 4 of 10 bytes go, p moves on by 4 and the
            // loop repeats with 6 left.
            ssize_t n = ops_.write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail("write", errno, fd);
            if (n == 0) return fail("write", 0, fd); // no progress: the disk took nothing
            p += n;
            left -= static_cast<size_t>(n);
        }
        // The flush must come before the rename, or a power cut could leave the new name on
        // content that never reached the disk.
        if (ops_.fsync(fd) != 0) return fail("fsync", errno, fd);
        if (ops_.close(fd) != 0) return fail("close", errno, -1);
        if (ops_.rename(tmp.c_str(), target.c_str()) != 0) return fail("rename", errno, -1);
        // The rename itself must reach the disk too. If this flush fails the new content is already
        // in place, so the write stands; it is only logged.
        std::string dir = fs::path(target).parent_path().string();
        int dfd = ops_.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (dfd < 0 || ops_.fsync(dfd) != 0)
            log("Couldn't flush the folder of " + name + ": " + std::strerror(errno));
        if (dfd >= 0) ops_.close(dfd);
        return true;
    }

    bool remove(Folder f, const std::string& name) override {
        if (!validName(name)) return false;
        // A file that is already absent counts as deleted.
        if (ops_.unlink(path(f, name).c_str()) == 0 || errno == ENOENT) return true;
        log("Couldn't delete " + name + ": " + std::strerror(errno));
        return false;
    }

    bool exists(Folder f, const std::string& name) const override {
        std::error_code ec;
        return validName(name) && fs::is_regular_file(path(f, name), ec);
    }

  private:
    // Names stay inside their folder.
    static bool validName(const std::string& name) {
        // A null character would cut the name short at c_str(), so the file opened would not be
        // the one named.
        if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
        // Compares whole path components: "a/../b" is refused, "a..b" is allowed.
        for (const auto& part : fs::path(name))
            if (part == "..") return false;
        return true;
    }

    // Temporary files left by a run that crashed mid-write (its process is gone).
    void removeStrays(const std::string& dir) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string file = it->path().filename().string();
            auto pid = tempOwner(file);
            if (!pid || !it->is_regular_file(ec)) continue;
            // Signal 0 only tests whether the process exists, and EPERM means it does but belongs
            // to another user. Our own pid counts as dead: this runs in the constructor, before
            // this object writes anything, so such a file is taken for an earlier process's that
            // had the same number. Zero is kept from kill, where it would mean the whole process
            // group.
            bool alive = *pid != ::getpid() && *pid > 0 &&
                         (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno == EPERM);
            if (alive) continue;
            if (ops_.unlink(it->path().c_str()) == 0) log("Removed the stray temporary file " + file);
        }
    }

    void log(const std::string& s) const {
        if (log_) log_(s);
    }

    std::string docs_, temp_;
    LogFn log_;
    FileOps ops_;
};

} // namespace

std::unique_ptr<Files> makeFiles(const std::string& documents, const std::string& temporary, LogFn log,
                                 FileOps ops) {
    std::string docs = documents.empty() ? defaultDocuments() : documents;
    std::string temp = temporary;
    if (temp.empty()) {
        std::error_code ec;
        temp = fs::temp_directory_path(ec).string();
        if (ec || temp.empty()) temp = "/tmp";
    }
    // Stops at one character so that "/" survives. Trimming both paths also lets the constructor
    // see "/a/" and "/a" as the same folder.
    while (docs.size() > 1 && docs.back() == '/')
        docs.pop_back();
    while (temp.size() > 1 && temp.back() == '/')
        temp.pop_back();
    // The temporary folder counts as the game's own, and is swept, only when the caller named one.
    return std::make_unique<DiskFiles>(docs, temp, !temporary.empty(), std::move(log), std::move(ops));
}

} // namespace hl
