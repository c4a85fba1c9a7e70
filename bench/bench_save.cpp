// The save bursts: the end of a day (every key of the end-of-day save, each an atomic replace of
// the whole file) and the tower planner's exit (every unit's key), against the same number of bare
// write, fsync, rename and folder-fsync calls of the very same bytes, in the same folder.
//
// Usage: bench_save [--quick]
#include "app/catalogue.h"
#include "app/progress.h"
#include "app/settings.h"
#include "manage/planner.h"
#include "platform/services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace hl;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Forwards to the real files and keeps every payload written, for the bare replay.
class Recording : public Files {
  public:
    explicit Recording(Files& f) : f_(f) {}
    std::string path(Folder f, const std::string& n) const override { return f_.path(f, n); }
    std::optional<std::string> read(Folder f, const std::string& n, std::string* why) override {
        return f_.read(f, n, why);
    }
    bool write(Folder f, const std::string& n, const std::string& data) override {
        if (recording) payloads.push_back(data);
        return f_.write(f, n, data);
    }
    bool remove(Folder f, const std::string& n) override { return f_.remove(f, n); }
    bool exists(Folder f, const std::string& n) const override { return f_.exists(f, n); }
    bool recording = false;
    std::vector<std::string> payloads;

  private:
    Files& f_;
};

// What any program must do to replace a file durably.
bool bareReplace(const std::string& dir, const std::string& data) {
    const std::string tmp = dir + "/bare.tmp", target = dir + "/bare.json";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, data.data(), data.size()) == ssize_t(data.size()) && ::fsync(fd) == 0;
    ::close(fd);
    ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ok = ok && dfd >= 0 && ::fsync(dfd) == 0;
    if (dfd >= 0) ::close(dfd);
    return ok;
}

struct Burst {
    size_t keys = 0;
    std::vector<double> game, bare; // ms per burst
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double maxOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 15;

    // Beside the build, on the disk the game's data folder would be on (not a tmpfs).
    std::filesystem::path root = std::filesystem::current_path() / "bench-save.tmp";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root / "docs", ec);
    std::filesystem::create_directories(root / "temp", ec);
    const std::string docs = (root / "docs").string();

    auto files = makeFiles(docs, (root / "temp").string(),
                           [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); });
    Recording rec(*files);
    Settings st(rec, [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); });
    st.load();

    // A store as a player's looks after a while: every key written once.
    ProgressRecord pr;
    resetToStartupValues(pr);
    initUnitList(pr, 1);
    for (const ProgressKey& k : progressKeys())
        writeKey(pr, st, k.key);
    saveAssignments(pr, st);
    st.takeWrites();

    Burst day, planner;
    for (int r = 0; r < rounds; ++r) {
        for (int which = 0; which < 2; ++which) {
            Burst& b = which == 0 ? day : planner;
            pr.curXP += 10;
            pr.numDays += 1;
            rec.payloads.clear();
            rec.recording = true;
            double t0 = nowMs();
            if (which == 0)
                writeEndOfDay(pr, st, false);
            else
                saveAssignments(pr, st);
            double t1 = nowMs();
            rec.recording = false;
            b.keys = st.takeWrites().size();
            double t2 = nowMs();
            for (const std::string& data : rec.payloads)
                bareReplace(docs, data);
            double t3 = nowMs();
            b.game.push_back(t1 - t0);
            b.bare.push_back(t3 - t2);
        }
    }
    std::filesystem::remove_all(root, ec);

    auto row = [](const char* n, const char* what, const Burst& b, bool stall) {
        double g = median(b.game), bare = median(b.bare), ratio = bare > 0 ? g / bare : 0;
        std::printf("6 %s: %zu keys, game %.2f ms, bare %.2f ms, ratio %.2fx (target <= 1.50x) %s", n, b.keys,
                    g, bare, ratio, ratio <= 1.5 ? "ok" : "MISS");
        if (stall)
            std::printf("; longest %s %.1f ms (target < 100 ms) %s", what, maxOf(b.game),
                        maxOf(b.game) < 100 ? "ok" : "MISS");
        std::printf("\n");
    };
    std::printf("save bursts, median of %d, files on %s\n", rounds, root.parent_path().c_str());
    row("end-of-day save", "", day, false);
    row("planner exit", "stall", planner, true);
    return 0;
}
