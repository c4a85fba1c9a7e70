// The game in a real window (bench.sh starts Xvfb, where OpenGL is Mesa's), each run in a child
// process of this program so every figure is that process's own, each beside its floor measured in
// the same run:
//   cpu     CPU time over wall time at 30 frames per second on the title and on a busy day (10
//           floors, full queues), on the OpenGL and the software renderer, against an empty window
//           opened by the game's own window code (same renderer, size and hints) that clears and
//           presents every frame; runs interleaved with the floor's, the median of their ratios;
//   memory  the busy day's peak resident memory against the empty window's;
//   start   start-up to the first title frame on two cores against a bare sequential decode of the
//           picture files that frame draws.
//
// Usage: bench_window [--quick]
//   HOISTLING_BENCH_SECONDS (default 60) and HOISTLING_BENCH_RUNS (default 5) set the CPU runs.
//   The children: --run floor|title|day RENDERER SECONDS, --run startup LIST, --run bare LIST.
#include "app/app.h"
#include "app/options.h"
#include "bench/bench_run.h"
#include "bench/busy_day.h"
#include "platform/core/display.h"
#include "platform/core/driver.h"
#include "platform/core/engine.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h> // bench_profile counts the steady state only
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace hl;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// CPU time of another process (the X server), in ms; 0 when it cannot be read.
double cpuOfPid(long pid) {
    if (pid <= 0) return 0;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    size_t p = close + 2;
    while (p < s.size()) {
        size_t q = s.find(' ', p);
        fields.push_back(s.substr(p, q - p));
        if (q == std::string::npos) break;
        p = q + 1;
    }
    if (fields.size() < 13) return 0;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * 1000.0 /
           double(sysconf(_SC_CLK_TCK));
}

long xServerPid() {
    const char* p = std::getenv("HOISTLING_BENCH_XPID");
    return p ? std::atol(p) : 0;
}

void pinToTwoCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    CPU_SET(1, &set);
    sched_setaffinity(0, sizeof set, &set);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---- one run's figures --------------------------------------------------------------------------

// Frame times seen by the loop, turned into the figures every CPU run prints.
struct Pacing {
    std::vector<double> frames;
    double cpuStart = 0, xStart = 0, wallStart = 0;
    bool started = false;

    void begin(double t) {
        CALLGRIND_TOGGLE_COLLECT;
        started = true;
        cpuStart = cpuMs();
        xStart = cpuOfPid(xServerPid());
        wallStart = t;
    }
    // Prints: cpu% fps p99-interval missed peak-MB seconds xserver-cpu%.
    void print() const {
        if (frames.size() < 3) return;
        const double wall = frames.back() - wallStart, cpu = cpuMs() - cpuStart;
        const double xcpu = xServerPid() > 0 ? cpuOfPid(xServerPid()) - xStart : -1;
        std::vector<double> gaps;
        for (size_t i = 1; i < frames.size(); ++i)
            gaps.push_back(frames[i] - frames[i - 1]);
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        const double p99 =
            sorted[std::min(sorted.size() - 1, size_t(std::ceil(0.99 * double(sorted.size()))) - 1)];
        int missed = 0;
        for (double g : gaps)
            missed += g > 1.5 * Engine::kFrameMs ? int(std::lround(g / Engine::kFrameMs)) - 1 : 0;
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("%.3f %.3f %.2f %d %.1f %.1f %.3f\n", 100 * cpu / wall,
                    1000.0 * double(gaps.size()) / wall, p99, missed, double(ru.ru_maxrss) / 1024.0,
                    wall / 1000, xcpu >= 0 ? 100 * xcpu / wall : -1);
    }
};

struct RunFigures {
    double cpu = -1, fps = 0, p99 = 0, peakMb = 0, wall = 0, xcpu = -1;
    int missed = 0;
    bool ok() const { return cpu >= 0; }
};

RunFigures parseRun(const std::string& out) {
    RunFigures r;
    if (std::sscanf(out.c_str(), "%lf %lf %lf %d %lf %lf %lf", &r.cpu, &r.fps, &r.p99, &r.missed, &r.peakMb,
                    &r.wall, &r.xcpu) != 7)
        r.cpu = -1;
    return r;
}

// ---- the floor: the game's window, empty, cleared and presented every frame -----------------------

WindowConfig benchWindow() {
    WindowConfig cfg;
    cfg.assetRoot = HOISTLING_ASSET_ROOT;
    cfg.keyHint = false;
    return cfg;
}

// seconds 0: start-up only, on two cores, to the first frame presented (ms).
int floorRun(double seconds) {
    const double start = nowMs();
    if (seconds <= 0) pinToTwoCores();
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    if (!openGameWindow(benchWindow(), win, ren)) return 1;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const double period = double(freq) * Engine::kFrameMs / 1000.0;
    double next = double(SDL_GetPerformanceCounter()) + period;
    const double t0 = nowMs();
    Pacing pace;
    for (bool running = true; running;) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        const double t = nowMs();
        if (t >= t0 + 1000) { // past the window's first frames, as the game's runs are
            if (!pace.started) pace.begin(t);
            pace.frames.push_back(t);
            if (t - pace.wallStart >= seconds * 1000) running = false;
        }
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        SDL_RenderPresent(ren);
        if (seconds <= 0) {
            std::printf("%.1f\n", nowMs() - start);
            break;
        }
        // The same wait as the game's loop.
        const double after = double(SDL_GetPerformanceCounter());
        if (after > next + 2 * period) next = after;
        const double waitMs = (next - after) * 1000.0 / double(freq);
        if (waitMs >= 1) SDL_Delay(Uint32(waitMs));
        next += period;
    }
    if (seconds > 0) pace.print();
    closeGameWindow(win, ren);
    return 0;
}

// ---- the bare start-up: the first frame's picture files decoded one after another ----------------

int bareDecode(const std::string& list) {
    pinToTwoCores();
    std::vector<std::string> files;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) files.push_back(line);
    double bytes = 0;
    const double t0 = nowMs();
    for (const std::string& p : files) {
        std::error_code ec;
        auto n = std::filesystem::file_size(p, ec);
        bytes += ec ? 0 : double(n);
        SDL_FreeSurface(IMG_Load(p.c_str()));
    }
    std::printf("%.2f %.0f %zu\n", nowMs() - t0, bytes, files.size());
    return 0;
}

// Every picture file a visible node of the tree draws.
void drawnFiles(const Group& g, std::set<std::string>& out) {
    for (const Node* n : g.children()) {
        if (!n->visible || n->alpha <= 0) continue;
        if (n->kind() == NodeKind::Group) {
            drawnFiles(static_cast<const Group&>(*n), out);
        } else if (n->kind() == NodeKind::Image) {
            auto& im = static_cast<const Image&>(*n);
            if (im.texture && !im.texture->file.empty()) out.insert(im.texture->file);
        } else if (n->kind() == NodeKind::Sprite) {
            auto& sp = static_cast<const Sprite&>(*n);
            if (sp.sheet().texture && !sp.sheet().texture->file.empty()) out.insert(sp.sheet().texture->file);
        }
    }
}

// ---- the game's own runs -------------------------------------------------------------------------

int gameRun(const std::string& mode, double seconds, const std::string& list) {
    const double t0 = nowMs();
    if (mode == "startup") pinToTwoCores();
    auto dir = std::filesystem::temp_directory_path() / ("hl-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_directories(dir / "temp");
    GameOptions o;
    o.headless = false;
    o.online = false;
    o.keepRunning = true;
    o.assets = HOISTLING_ASSET_ROOT;
    o.dataDir = (dir / "data").string();
    o.tempDir = (dir / "temp").string();
    o.seed = 1;
    int rc = 0;
    {
        App app(o);
        bench::prepareBusyDay(app);
        Engine& eng = app.engine();
        Pacing pace;
        double loopStart = -1;
        bool printed = false;
        eng.addFrameListener(
            [&](double) {
                const double t = nowMs();
                if (mode == "startup") {
                    if (printed) return; // the quit is on its way
                    printed = true;
                    // The first frame: everything is loaded and the window is open; draw it.
                    eng.render();
                    std::printf("%.1f\n", nowMs() - t0);
                    std::set<std::string> files;
                    drawnFiles(eng.stage(), files);
                    std::ofstream out(list);
                    for (const auto& f : files)
                        out << f << "\n";
                    SDL_Event q{};
                    q.type = SDL_QUIT;
                    SDL_PushEvent(&q);
                    return;
                }
                // The steady state: from a second into the window's own loop (the day: once it is
                // set up), past the first frames' uploads.
                if (loopStart < 0 || t < loopStart + (mode == "day" ? 2500 : 1000)) return;
                if (!pace.started) pace.begin(t);
                pace.frames.push_back(t);
                if (t - pace.wallStart >= seconds * 1000) {
                    SDL_Event q{};
                    q.type = SDL_QUIT;
                    SDL_PushEvent(&q);
                }
            },
            false);
        if (mode == "day") bench::playBusyDay(app, loopStart, nowMs);
        loopStart = nowMs();
        rc = app.runWindow();
        if (mode != "startup") pace.print();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}

// Runs this program again with the given arguments (and environment) and returns its output.
std::string child(const std::vector<std::string>& args, const std::string& env = "") {
    return hl::bench::runSelf(args, env);
}

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

const char* verdict(bool ok) {
    return ok ? "ok" : "MISS";
}

void startupRows(bool quick) {
    // Best of three for both, interleaved, as the first runs also warm the file cache.
    const std::string list = (std::filesystem::temp_directory_path() /
                              ("hl-bench-first-frame-" + std::to_string(getpid()) + ".txt"))
                                 .string();
    double first = 1e9, bare = 1e9, bytes = 0, empty = 1e9;
    std::vector<double> firsts, bares;
    int files = 0;
    for (int i = 0; i < (quick ? 1 : 3); ++i) {
        double f = 0;
        if (std::sscanf(child({"--run", "startup", "0", list}).c_str(), "%lf", &f) == 1) {
            first = std::min(first, f);
            firsts.push_back(f);
        }
        double e = 0;
        if (std::sscanf(child({"--run", "floor", "opengl", "0"}).c_str(), "%lf", &e) == 1)
            empty = std::min(empty, e);
        double ms = 0, b = 0;
        if (std::sscanf(child({"--run", "bare", list}).c_str(), "%lf %lf %d", &ms, &b, &files) == 3) {
            bares.push_back(ms);
            if (ms < bare) bare = ms, bytes = b;
        }
    }
    std::remove(list.c_str());
    if (firsts.empty() || bares.empty()) {
        std::printf("start-up: no figures (a child failed)\n");
        return;
    }
    std::sort(firsts.begin(), firsts.end());
    std::sort(bares.begin(), bares.end());
    std::printf(
        "start-up, 2 cores: first title frame %.0f ms (runs %.0f-%.0f; target < 300 ms) %s; floor: bare "
        "sequential decode of the %d files it draws (%.1f MB) %.0f ms (runs %.0f-%.0f); ratio %.2fx "
        "(target <= 0.80x) %s\n",
        first, firsts.front(), firsts.back(), verdict(first < 300), files, bytes / 1e6, bare, bares.front(),
        bares.back(), first / bare, verdict(first / bare <= 0.8));
    // What a window alone costs before its first frame shows (its GL and the window system's round
    // trips), for reading the ratio above: the game's own share is what lies beyond it.
    std::printf(
        "start-up, 2 cores: an empty window's first frame %.0f ms; the game's first frame beyond an empty "
        "window plus the bare decode %.0f ms\n",
        empty, first - empty - bare);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--run") == 0) {
        const std::string mode = argv[2];
        if (mode == "bare") return argc >= 4 ? bareDecode(argv[3]) : 2;
        if (mode == "startup") return gameRun(mode, 0, argc >= 5 ? argv[4] : "/dev/null");
        const double secs = argc >= 5 ? std::atof(argv[4]) : 60;
        if (mode == "floor") return floorRun(secs);
        return gameRun(mode, secs, "");
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("window runs: skipped, no display (bench.sh starts Xvfb)\n");
        return 0;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0); // sounds decoded and mixed as with a device

    startupRows(quick);

    const double secs = quick ? 2 : envNumber("HOISTLING_BENCH_SECONDS", 60);
    const int runs = quick ? 1 : std::max(1, int(envNumber("HOISTLING_BENCH_RUNS", 5)));
    const char* renderers[] = {"opengl", "software"};
    const char* modes[] = {"floor", "title", "day"};
    // figures[renderer][mode][run]
    std::map<std::string, std::map<std::string, std::vector<RunFigures>>> figures;
    for (int run = 0; run < runs; ++run)
        for (const char* r : renderers)
            for (int m = 0; m < 3; ++m) {
                // Every other run in the other order, so a drift of the machine's load is shared.
                const char* mode = modes[run % 2 ? 2 - m : m];
                const std::string env = std::string("SDL_RENDER_DRIVER=") + r;
                figures[r][mode].push_back(parseRun(child({"--run", mode, r, std::to_string(secs)}, env)));
            }

    for (const char* r : renderers) {
        auto& fl = figures[r]["floor"];
        for (const char* mode : {"title", "day"}) {
            auto& g = figures[r][mode];
            std::vector<double> ratios, withX, cpus, floors, xs, xfloors, peaks, floorPeaks;
            int missed = 0;
            double worstP99 = 0, minFps = 1e9;
            for (size_t i = 0; i < g.size() && i < fl.size(); ++i) {
                if (!g[i].ok() || !fl[i].ok()) continue;
                ratios.push_back(g[i].cpu / std::max(0.01, fl[i].cpu));
                // What showing the frames costs in all: the X server's work on them counted in.
                if (g[i].xcpu >= 0 && fl[i].xcpu >= 0)
                    withX.push_back((g[i].cpu + g[i].xcpu) / std::max(0.01, fl[i].cpu + fl[i].xcpu));
                cpus.push_back(g[i].cpu);
                floors.push_back(fl[i].cpu);
                xs.push_back(g[i].xcpu);
                xfloors.push_back(fl[i].xcpu);
                peaks.push_back(g[i].peakMb);
                floorPeaks.push_back(fl[i].peakMb);
                missed += g[i].missed;
                worstP99 = std::max(worstP99, g[i].p99);
                minFps = std::min(minFps, g[i].fps);
            }
            if (ratios.empty()) {
                std::printf("cpu %s [%s]: no figures (a child failed)\n", mode, r);
                continue;
            }
            const double target = std::strcmp(mode, "title") == 0 ? 1.1 : 2.0;
            const double ratio = median(ratios);
            auto [rlo, rhi] = std::minmax_element(ratios.begin(), ratios.end());
            std::printf(
                "cpu %s [%s], %zu x %.0f s: %.1f%% of a core; floor (empty window) %.1f%%; ratio median "
                "%.2fx (runs %.2f-%.2fx; target <= %.1fx) %s; X server %.1f%% (floor %.1f%%), with it "
                "counted in "
                "%.2fx; slowest "
                "%.2f fps, worst p99 interval %.1f ms, %d frames missed\n",
                mode, r, ratios.size(), secs, median(cpus), median(floors), ratio, *rlo, *rhi, target,
                verdict(ratio <= target), median(xs), median(xfloors), withX.empty() ? 0.0 : median(withX),
                minFps, worstP99, missed);
            if (std::strcmp(mode, "day") == 0) {
                const double peak = median(peaks), floor = median(floorPeaks);
                std::printf(
                    "memory busy day [%s]: peak resident %.1f MB; floor (empty window) %.1f MB; over the "
                    "floor %.1f MB (target <= 40 MB) %s\n",
                    r, peak, floor, peak - floor, verdict(peak - floor <= 40));
            }
        }
    }
    return 0;
}
