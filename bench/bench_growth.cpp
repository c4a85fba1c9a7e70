// How the cost of a headless day grows: one day at 4, 7 and 10 floors, and 1, 10 and 100 days in a
// row at 10 floors (time per day, resident memory at the end), each with its data folder on tmpfs
// and on the real disk, each row in a process of its own. A day is played as bench_day plays it:
// the start panel's Play, a sweep of the tower floor by floor until the clock has run out, then the
// report closed (which writes the end-of-day save) and the next day entered from the shop.
//
// Usage: bench_growth [--quick]        (the child runs: --run FLOORS DAYS DIR)
#include "app/app.h"
#include "app/options.h"
#include "bench/bench_run.h"
#include "platform/core/driver.h"
#include "platform/core/engine.h"
#include "platform/sdl/keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace hl;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double residentMb(const char* field) {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return 0;
}

bool visible(Engine& eng, const std::string& name) {
    auto names = keys::visibleNames(eng);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Plays `days` days of `floors` floors with the save in `dir`; prints the median and the slowest
// day in ms, the resident memory at the end and its peak (MB), and how many days reached their
// report.
int play(int floors, int days, const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::create_directories(dir + "/temp");
    GameOptions o;
    o.headless = true;
    o.assets = HOISTLING_ASSET_ROOT;
    o.dataDir = dir + "/data";
    o.tempDir = dir + "/temp";
    o.seed = 3;
    std::vector<double> perDay;
    int reported = 0;
    {
        App app(o);
        for (const char* k :
             {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor", "tutorials.firstday",
              "tutorials.twitter", "tutorials.firstVIP", "tutorials.firstchopper", "tutorials.firstrelative",
              "tutorials.firstfugitive", "tutorials.firstAlien", "tutorials.firstKaiju"})
            app.set(k, 1);
        app.set("numDays", 5);
        app.set("numFloors", floors);
        app.set("valSpeed", 3);
        app.set("valCapacity", 2);
        app.start();
        app.wait(100);
        Engine& eng = app.engine();
        for (int d = 0; d < days; ++d) {
            const double t0 = nowMs();
            app.gotoScene("game");
            // An advert or an alert may come over the start panel first.
            bool playing = false;
            for (int i = 0; i < 20 && !playing; ++i) {
                if (visible(eng, "advert")) keys::tapNamed(eng, "advert");
                if (visible(eng, "alert.1")) keys::tapNamed(eng, "alert.1");
                if (visible(eng, "button_play")) keys::tapNamed(eng, "button_play");
                playing = !visible(eng, "button_play");
                if (!playing) app.wait(200);
            }
            if (!playing) {
                std::fprintf(stderr, "day %d has no Play; on screen:", d + 1);
                for (const auto& n : keys::visibleNames(eng))
                    std::fprintf(stderr, " %s", n.c_str());
                std::fprintf(stderr, "\n");
                break;
            }
            int f = 2, step = 1;
            for (double t = 0; t < 104000; t += 1200) {
                keys::tapNamed(eng, "floor." + std::to_string(f));
                app.wait(1200);
                if (f + step > floors || f + step < 1) step = -step;
                f += step;
            }
            // The report's tally, an advert over it now and then, then its close button.
            bool closed = false;
            for (int i = 0; i < 40 && !closed; ++i) {
                if (visible(eng, "advert")) keys::tapNamed(eng, "advert");
                if (visible(eng, "alert.1")) keys::tapNamed(eng, "alert.1");
                if (visible(eng, "button_close")) keys::tapNamed(eng, "button_close");
                closed = visible(eng, "upgrade_btn_play"); // the shop is up
                if (!closed) app.wait(500);
            }
            perDay.push_back(nowMs() - t0);
            if (!closed) {
                std::fprintf(stderr, "day %d did not reach its report; on screen:", d + 1);
                for (const auto& n : keys::visibleNames(eng))
                    std::fprintf(stderr, " %s", n.c_str());
                std::fprintf(stderr, "\n");
                break;
            }
            ++reported;
        }
    }
    std::filesystem::remove_all(dir, ec);
    if (perDay.empty()) return 1;
    std::vector<double> sorted = perDay;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%.2f %.2f %.1f %.1f %d\n", sorted[sorted.size() / 2], sorted.back(), residentMb("VmRSS:"),
                residentMb("VmHWM:"), reported);
    return reported == days ? 0 : 1;
}

std::string child(const std::vector<std::string>& args) {
    return hl::bench::runSelf(args);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--run") == 0)
        return play(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    struct Place {
        const char* name;
        std::string root;
    };
    std::vector<Place> places = {{"disk", std::filesystem::temp_directory_path().string()}};
    if (std::filesystem::is_directory("/dev/shm")) places.insert(places.begin(), {"tmpfs", "/dev/shm"});
    struct Case {
        int floors, days;
    };
    std::vector<Case> cases = quick ? std::vector<Case>{{4, 1}, {10, 1}, {10, 2}}
                                    : std::vector<Case>{{4, 1}, {7, 1}, {10, 1}, {10, 10}, {10, 100}};
    int status = 0;
    // figures[place][{floors, days}] = {median ms a day, resident MB at the end}
    std::map<std::string, std::map<std::pair<int, int>, std::pair<double, double>>> figures;
    for (const Case& c : cases)
        for (const Place& p : places) {
            const std::string dir = p.root + "/hl-bench-growth-" + std::to_string(getpid());
            const std::string out = child({"--run", std::to_string(c.floors), std::to_string(c.days), dir});
            double med = 0, worst = 0, rss = 0, peak = 0;
            int reported = 0;
            if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %d", &med, &worst, &rss, &peak, &reported) != 5) {
                std::printf("growth %d floors x %d days [%s]: no figures (the child failed)\n", c.floors,
                            c.days, p.name);
                status = 1;
                continue;
            }
            if (reported != c.days) status = 1;
            figures[p.name][{c.floors, c.days}] = {med, rss};
            std::printf(
                "growth %2d floors x %3d days [%s]: %.1f ms a day (median; slowest %.1f ms), resident at "
                "the end %.1f MB (peak %.1f MB); %d of %d days reached their report\n",
                c.floors, c.days, p.name, med, worst, rss, peak, reported, c.days);
        }
    // How it grows, each against the smallest run of its kind (the issue sets no target here).
    const int most = cases.back().days;
    for (const Place& p : places) {
        auto& f = figures[p.name];
        if (!f.count({4, 1}) || !f.count({10, 1}) || !f.count({10, most})) continue;
        std::printf(
            "growth [%s]: a day at 10 floors %.2fx one at 4 floors; a day in a run of %d days %.2fx one "
            "alone; resident at the end of %d days %+.1f MB over one day (printed for the trend; no "
            "target)\n",
            p.name, f[{10, 1}].first / std::max(0.01, f[{4, 1}].first), most,
            f[{10, most}].first / std::max(0.01, f[{10, 1}].first), most,
            f[{10, most}].second - f[{10, 1}].second);
    }
    return status;
}
