// A whole normal day of 10 floors simulated headless, played by a simple scripted player that
// sweeps the tower floor by floor, from the play button to the end-of-day report, against the game
// time it covers (the day's clock runs 102 s at most). The save and its files go once to a tmpfs
// (/dev/shm) and once to the build folder's own disk, side by side: the game's durable writes cost
// what that disk takes.
//
// Usage: bench_day [--quick]
#include "app/app.h"
#include "app/options.h"
#include "platform/core/driver.h"
#include "platform/core/engine.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace hl;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool onTmpfs(const std::filesystem::path& p) {
    struct statfs fs {};
    return ::statfs(p.c_str(), &fs) == 0 && fs.f_type == 0x01021994; // TMPFS_MAGIC
}

struct DayRuns {
    std::vector<double> walls;
    double virt = 0;
    std::string score = "-", panel = "-";
    int rc = 0;
};

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    auto dir = std::filesystem::temp_directory_path() / ("hl-bench-day-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    // The set-up: a returning player with 10 floors, the day's start panel up.
    auto prelude = dir / "prelude.scn", play = dir / "play.scn";
    {
        std::ofstream s(prelude);
        for (const char* k : {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor",
                              "tutorials.firstday", "tutorials.twitter"})
            s << "set " << k << " 1\n";
        s << "set numDays 5\nset numFloors 10\nset valSpeed 3\nset valCapacity 2\nstart\nwait 100\ngoto "
             "game\n"
          << "expect day.panel == \"start\"\n";
    }
    // The player: up and down the tower, a stop per floor, until the day has ended (or its clock
    // has run out).
    const double gameMs = quick ? 5000 : 104000;
    {
        std::ofstream s(play);
        s << "tap button_play\n";
        double t = 0;
        int f = 2, dir = 1;
        while (t < gameMs) {
            s << "tap floor." << f << "\nwait 1200\n";
            t += 1200;
            if (f + dir > 10 || f + dir < 1) dir = -dir;
            f += dir;
        }
        if (!quick) s << "expect day.panel == \"report\"\n";
    }

    // The same day five times over (fresh data each time), as this machine is shared: the best and
    // the median run, on each disk.
    auto runDays = [&](const std::filesystem::path& base) {
        DayRuns out;
        GameOptions o;
        o.headless = true;
        o.assets = HOISTLING_ASSET_ROOT;
        o.dataDir = (base / "data").string();
        o.tempDir = (base / "temp").string();
        o.seed = 3;
        std::filesystem::create_directories(o.tempDir);
        for (int run = 0; run < (quick ? 1 : 5) && out.rc == 0; ++run) {
            std::error_code ec;
            std::filesystem::remove_all(o.dataDir, ec);
            std::filesystem::create_directories(o.dataDir);
            App app(o);
            out.rc = runScript(app, prelude.string());
            const double v0 = app.engine().now(), t0 = nowMs();
            if (out.rc == 0) out.rc = runScript(app, play.string());
            out.walls.push_back(nowMs() - t0);
            out.virt = app.engine().now() - v0;
            auto st = app.state();
            if (st["day"].is_object())
                out.score = st["day"]["score"].dump(), out.panel = st["day"]["panel"].dump();
        }
        std::sort(out.walls.begin(), out.walls.end());
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
        return out;
    };
    const std::string tag = "hl-bench-day-" + std::to_string(getpid());
    const std::filesystem::path shm = "/dev/shm";
    struct Disk {
        std::string what;
        std::filesystem::path base;
    };
    std::vector<Disk> disks;
    if (onTmpfs(shm)) disks.push_back({"tmpfs", shm / tag});
    const std::filesystem::path here = std::filesystem::current_path() / (tag + ".tmp");
    disks.push_back(
        {onTmpfs(std::filesystem::current_path()) ? "build folder (tmpfs)" : "build folder's disk", here});
    int rc = 0;
    for (const Disk& d : disks) {
        DayRuns r = runDays(d.base);
        rc = rc ? rc : r.rc;
        if (r.walls.empty()) continue;
        const double best = r.walls.front(), median = r.walls[r.walls.size() / 2];
        std::printf(
            "5 day headless on %s, 10 floors, scripted sweeps: %.0f ms of game time in %.1f ms (median of "
            "%zu runs %.1f ms), %.0fx real time (median %.0fx; target >= 5000x) %s; score %s, ended with "
            "the %s panel\n",
            d.what.c_str(), r.virt, best, r.walls.size(), median, r.virt / best, r.virt / median,
            r.virt / median >= 5000 ? "ok" : "MISS", r.score.c_str(), r.panel.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
