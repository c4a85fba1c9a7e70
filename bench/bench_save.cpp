// The save bursts: the end of a day (every key of the end-of-day save) and the tower planner's exit
// (every unit's key), each made in one step of the engine as the game makes them, against ONE bare
// write, fsync, rename and folder fsync of the very same final file, in the same folder and run.
// For scale, the same bursts written key by key (outside a step), as every set used to be.
//
// Usage: bench_save [--quick]
#include "game/settings.h"
#include "manage/planner.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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
        payloads.push_back(data);
        return f_.write(f, n, data);
    }
    bool remove(Folder f, const std::string& n) override { return f_.remove(f, n); }
    bool exists(Folder f, const std::string& n) const override { return f_.exists(f, n); }
    bool present(Folder f, const std::string& n) const override { return f_.present(f, n); }
    std::vector<std::string> payloads;

  private:
    Files& f_;
};

// What any program must do to replace a file durably.
bool bareReplace(const std::string& dir, const std::string& data) {
    const std::string tmp = dir + "/bare.tmp", target = dir + "/bare.json";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
    size_t keys = 0, replaces = 0;
    std::vector<double> game, bare, perKey; // ms per burst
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
    const int rounds = quick ? 1 : 21;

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
    st.setKnownKeys(isProgressKey);
    st.load();
    // The engine wraps each step in the store's begin and commit, as in the game.
    Engine eng(EngineConfig{});
    writeOncePerStep(eng, st);

    // A store as a player's looks after a while: every key written once.
    ProgressRecord pr;
    resetToStartupValues(pr);
    initUnitList(pr, 1);
    for (const ProgressKey& k : progressKeys())
        writeKey(pr, st, *SaveKey::lookup(k.key));
    saveAssignments(pr, st);
    st.takeWrites();

    Burst day, planner;
    std::string lastFinal[2]; // the final file each burst last wrote
    auto burstOf = [&](int which) -> std::function<void()> {
        if (which == 0) return [&] { writeEndOfDay(pr, st, false); };
        return [&] { saveAssignments(pr, st); };
    };
    // The game's step and the bare replace take turns at going first, so neither always follows
    // the other's flush on a shared disk.
    for (int r = 0; r < rounds; ++r) {
        for (int which = 0; which < 2; ++which) {
            Burst& b = which == 0 ? day : planner;
            pr.curXP += 10;
            pr.numDays += 1;
            std::string& final = lastFinal[which];
            auto gameStep = [&] {
                rec.payloads.clear();
                // The burst in one step (a touch on the report's close button, say).
                eng.timer(1, burstOf(which), 1, false);
                double t0 = nowMs();
                eng.step(eng.now() + 1);
                b.game.push_back(nowMs() - t0);
                b.keys = st.takeWrites().size();
                b.replaces = rec.payloads.size();
                final = rec.payloads.empty() ? std::string() : rec.payloads.back();
            };
            auto bare = [&] {
                double t0 = nowMs();
                bareReplace(docs, final);
                b.bare.push_back(nowMs() - t0);
            };
            if (r % 2 == 0) {
                gameStep();
                bare();
            } else {
                // The file this burst left last round: the same keys, the same size to a byte or two.
                bare();
                gameStep();
            }
        }
    }
    // For scale: key by key, outside any step, a durable replace per set.
    for (int r = 0; r < std::max(1, rounds / 3); ++r)
        for (int which = 0; which < 2; ++which) {
            Burst& b = which == 0 ? day : planner;
            pr.curXP += 10;
            double t0 = nowMs();
            burstOf(which)();
            b.perKey.push_back(nowMs() - t0);
            st.takeWrites();
        }
    std::filesystem::remove_all(root, ec);

    bool ok = true;
    auto row = [&](const char* n, const Burst& b) {
        // Each round's game step against the bare replace beside it: a slow flush of the shared disk
        // then colours both halves of one pair, not the median of one side only.
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(b.game.size(), b.bare.size()); ++i)
            if (b.bare[i] > 0) ratios.push_back(b.game[i] / b.bare[i]);
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        double ratio = median(ratios);
        double lo = sorted.empty() ? 0 : sorted[sorted.size() / 4];
        double hi = sorted.empty() ? 0 : sorted[sorted.size() * 3 / 4];
        double longest = maxOf(b.game), bare = median(b.bare);
        bool good = ratio <= 1.3 && longest < 33 && b.replaces == 1;
        ok = ok && good;
        std::printf("6 %s: %zu keys in %zu replace, game %.2f ms, one bare replace %.2f ms, ratio %.2fx "
                    "(middle half of %zu pairs %.2f-%.2fx; target <= 1.30x); longest step %.1f ms "
                    "(target < 33 ms) %s; key by key %.2f ms (%.1fx)\n",
                    n, b.keys, b.replaces, median(b.game), bare, ratio, ratios.size(), lo, hi, longest,
                    good ? "ok" : "MISS", median(b.perKey), bare > 0 ? median(b.perKey) / bare : 0);
    };
    std::printf("save bursts, median of %d interleaved pairs, files on %s\n", rounds,
                root.parent_path().c_str());
    row("end-of-day save", day);
    row("planner exit", planner);
    // A quick run only checks that the benchmark still builds and runs: one round of fsyncs on a
    // shared machine says nothing.
    return ok || quick ? 0 : 1;
}
