// The game in a real window (bench.sh starts Xvfb, where OpenGL is Mesa's), each run in a child
// process of this program so every figure is that process's own, each beside its floor measured in
// the same run:
//   cpu     CPU time over wall time at 30 frames per second on the title and on a busy day (10
//           floors, full queues), on the OpenGL and the software renderer, against an empty window
//           opened by the game's own window code (same renderer, size and hints) that clears and
//           presents every frame; runs interleaved with the floor's, the median of their ratios;
//   memory  the busy day's peak resident memory against the empty window's;
//   start   start-up to the first title frame on two cores, from the exec to the first present,
//           against a bare SDL program (bench/bare/first_frame.cpp) that opens a window with the
//           game's settings, decodes the picture files that frame draws one after another, draws
//           the same copies and presents, timed the same way; beside it, for reading the ratio, a
//           bare sequential decode of those files alone and an empty window's first frame.
//
// Usage: bench_window [--quick]
//   HOISTLING_BENCH_SECONDS (default 60) and HOISTLING_BENCH_RUNS (default 5) set the CPU runs;
//   HOISTLING_BENCH_ONLY=start or =cpu runs the start-up rows or the CPU and memory rows alone.
//   The children: --run floor|title|day RENDERER SECONDS, --run prepare DIR,
//   --run startup DIR FRAME_FILE|-, --run bare LIST.
#include "app/app.h"
#include "app/options.h"
#include "bench/bench_run.h"
#include "bench/busy_day.h"
#include "platform/core/display.h"
#include "platform/core/driver.h"
#include "platform/core/engine.h"
#include "platform/core/startup_trace.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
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

// A process started from here on two cores (taskset's way: the affinity goes through the exec, so
// the loading of its libraries runs on them too); its standard output and error, and the monotonic
// clock just before it was started.
struct Started {
    double at = 0;
    std::string out, err;
    bool ok = false;
};

std::string slurp(const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

Started startOnTwoCores(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Started r;
    const std::string base =
        (std::filesystem::temp_directory_path() / ("hl-bench-spawn-" + std::to_string(getpid()))).string();
    const std::string outFile = base + ".out", errFile = base + ".err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);
    cpu_set_t mine, two;
    sched_getaffinity(0, sizeof mine, &mine);
    CPU_ZERO(&two);
    CPU_SET(0, &two);
    CPU_SET(1, &two);
    sched_setaffinity(0, sizeof two, &two);
    pid_t pid = 0;
    r.at = nowMs();
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    sched_setaffinity(0, sizeof mine, &mine);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    r.ok = rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---- one run's figures --------------------------------------------------------------------------

// bench_profile runs a scene under `perf record --control`, its events off until the steady state
// begins: HOISTLING_PROFILE_CONTROL names the fifo that takes "enable" and "disable".
void profileControl(const char* what) {
    const char* fifo = std::getenv("HOISTLING_PROFILE_CONTROL");
    if (!fifo || !*fifo) return;
    const int fd = ::open(fifo, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string line = std::string(what) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) std::perror("profile control");
    ::close(fd);
}

// Frame times seen by the loop, turned into the figures every CPU run prints.
struct Pacing {
    std::vector<double> frames;
    double cpuStart = 0, xStart = 0, wallStart = 0;
    bool started = false;

    void begin(double t) {
        profileControl("enable");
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

// seconds 0: start-up only, to the first frame presented (prints the monotonic clock then, ms).
int floorRun(double seconds) {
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
            std::printf("%.3f\n", nowMs());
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

// ---- the first frame, written down for the bare program ------------------------------------------

Uint8 byteOf(float v) {
    return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// The copies and fills a bare program makes for the tree's pictures and plain rectangles
// (translations only, as the title uses; texts left out, so the floor is if anything cheaper).
void describeNodes(const Group& g, float ox, float oy, float ppx, float ppy, std::ostream& out) {
    for (const Node* n : g.children()) {
        if (!n->visible || n->alpha <= 0) continue;
        const float x = ox + n->x, y = oy + n->y;
        const SDL_Color c{byteOf(n->tint.r), byteOf(n->tint.g), byteOf(n->tint.b),
                          byteOf(n->tint.a * n->alpha)};
        const float w = n->width() * ppx, h = n->height() * ppy;
        const float l = x * ppx - n->anchorX * w, t = y * ppy - n->anchorY * h;
        const Texture* tex = nullptr;
        SDL_Rect src{};
        if (n->kind() == NodeKind::Group) {
            describeNodes(static_cast<const Group&>(*n), x, y, ppx, ppy, out);
            continue;
        } else if (n->kind() == NodeKind::Image) {
            tex = static_cast<const Image&>(*n).texture.get();
            if (tex) src = {0, 0, tex->w, tex->h};
        } else if (n->kind() == NodeKind::Sprite) {
            const ImageSheet& sh = static_cast<const Sprite&>(*n).sheet();
            tex = sh.texture.get();
            const int f = static_cast<const Sprite&>(*n).sheetFrame() - 1, cols = std::max(1, sh.columns);
            src = {(f % cols) * sh.frameW, (f / cols) * sh.frameH, sh.frameW, sh.frameH};
        } else if (n->kind() == NodeKind::Rect) {
            auto& r = static_cast<const RectShape&>(*n);
            out << "fill " << int(byteOf(r.fill.r)) << ' ' << int(byteOf(r.fill.g)) << ' '
                << int(byteOf(r.fill.b)) << ' ' << int(byteOf(r.fill.a * n->alpha)) << ' ' << l << ' ' << t
                << ' ' << w << ' ' << h << "\n";
            continue;
        }
        if (!tex || tex->file.empty()) continue;
        out << "copy " << tex->file << ' ' << src.x << ' ' << src.y << ' ' << src.w << ' ' << src.h << ' '
            << l << ' ' << t << ' ' << w << ' ' << h << ' ' << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b)
            << ' ' << int(c.a) << "\n";
    }
}

// The window as the game opened it (size, flags, renderer, the hints and environment it set),
// then the frame's copies and fills.
void describeFrame(Engine& eng, const std::string& file) {
    std::ofstream out(file);
    SDL_Renderer* sdl = Renderer::sdlOf(eng);
    SDL_Window* win = sdl ? SDL_RenderGetWindow(sdl) : nullptr;
    const Renderer* ren = Renderer::of(eng);
    if (!win || !ren) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    const Uint32 flags = SDL_GetWindowFlags(win) & (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                                    SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_OPENGL);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    out << "window " << w << ' ' << h << ' ' << flags << ' ' << (info.name ? info.name : "opengl") << "\n";
    for (const char* hint : {SDL_HINT_RENDER_SCALE_QUALITY, SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS,
                             SDL_HINT_RENDER_OPENGL_SHADERS, SDL_HINT_FRAMEBUFFER_ACCELERATION})
        if (const char* v = SDL_GetHint(hint)) out << "hint " << hint << ' ' << v << "\n";
    if (const char* v = std::getenv("LP_NUM_THREADS")) out << "env LP_NUM_THREADS " << v << "\n";
    describeNodes(eng.stage(), 0, 0, ren->pixelsPerPointX(), ren->pixelsPerPointY(), out);
}

// The picture files a frame file copies from, each once.
std::vector<std::string> frameFiles(const std::string& frameFile) {
    std::vector<std::string> files;
    std::ifstream in(frameFile);
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string what, file;
        s >> what >> file;
        if (what == "copy" && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    return files;
}

// A save for the start-up runs: a returning player (past the first-day cards, started before), so
// the title is the first scene and start-up writes nothing, made before the timed runs.
int prepareSave(const std::string& dir) {
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::create_directories(dir + "/temp");
    GameOptions o;
    o.headless = true;
    o.online = false;
    o.assets = HOISTLING_ASSET_ROOT;
    o.dataDir = dir + "/data";
    o.tempDir = dir + "/temp";
    App app(o);
    bench::prepareBusyDay(app);
    app.start();
    app.quit();
    return 0;
}

// ---- the game's own runs -------------------------------------------------------------------------

// startup: the game on the save under `saved` (made by prepareSave), to its first frame; the
// parent times it from the trace the window loop writes. With a frame file, that frame is written
// down (which delays it: such a run is not timed).
int gameRun(const std::string& mode, double seconds, const std::string& saved, const std::string& frameFile) {
    startupMark("main");
    auto dir = mode == "startup"
                   ? std::filesystem::path(saved)
                   : std::filesystem::temp_directory_path() / ("hl-bench-" + std::to_string(getpid()));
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
        if (mode != "startup") bench::prepareBusyDay(app);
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
                    // The first frame: the window shows it right after this; then it closes.
                    if (frameFile != "-") describeFrame(eng, frameFile);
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
                    profileControl("disable");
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
    if (mode != "startup") std::filesystem::remove_all(dir, ec);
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

// Milliseconds from the exec to a mark of the game's start-up trace; negative when it is missing.
double traced(const Started& r, const std::string& mark) {
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string word, what;
        double ms = 0;
        if (s >> word >> ms && word == "startup" && std::getline(s >> std::ws, what) && what == mark)
            return ms - r.at;
    }
    return -1;
}

// One figure's runs: every run's value (negative: the run gave none), in run order.
struct Runs {
    std::vector<double> runs;
    void add(double v) { runs.push_back(v); }
    std::vector<double> valid() const {
        std::vector<double> v;
        for (double r : runs)
            if (r >= 0) v.push_back(r);
        return v;
    }
    bool complete() const { return !runs.empty() && valid().size() == runs.size(); }
    double mid() const { return median(valid()); }
    double low() const {
        auto v = valid();
        return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
    }
    double high() const {
        auto v = valid();
        return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
    }
};

// False when a run gave no figure.
bool startupRows(bool quick) {
    const std::string self = hl::bench::selfExe();
    const std::string bareExe =
        (std::filesystem::path(self).parent_path() / "bench_bare_first_frame").string();
    const auto dir = std::filesystem::temp_directory_path() / ("hl-bench-start-" + std::to_string(getpid()));
    const std::string seed = (dir / "seed").string(), run = (dir / "run").string();
    const std::string frame = (dir / "frame.txt").string(), list = (dir / "files.txt").string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Every run starts from the same save, copied afresh: the first start-up writes to it.
    auto freshSave = [&] {
        std::filesystem::remove_all(run, ec);
        std::filesystem::copy(seed, run, std::filesystem::copy_options::recursive, ec);
    };
    const std::vector<std::string> trace = {"HOISTLING_STARTUP_TRACE=1"};
    startOnTwoCores({self, "--run", "prepare", seed});
    freshSave();
    startOnTwoCores({self, "--run", "startup", run, frame}, trace);
    const std::vector<std::string> files = frameFiles(frame);
    {
        std::ofstream out(list);
        for (const auto& f : files)
            out << f << "\n";
    }
    // Each round runs every case once, in turn, so a change of the machine's load is shared; the
    // figures are medians of the rounds, and the ratio the median of each round's own ratio.
    const int rounds = quick ? 1 : std::max(1, int(envNumber("HOISTLING_STARTUP_RUNS", 7)));
    Runs game, cold, bare, decode, empty, ratios;
    double bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        std::vector<std::function<void()>> cases = {
            [&] {
                freshSave();
                game.add(traced(startOnTwoCores({self, "--run", "startup", run, "-"}, trace),
                                "first frame shown"));
            },
            [&] {
                double at = 0;
                const Started b = startOnTwoCores({bareExe, frame});
                bare.add(b.ok && std::sscanf(b.out.c_str(), "%lf", &at) == 1 ? at - b.at : -1);
            },
            [&] {
                // The same without its window warm-up (platform/sdl/window_warmup.h), to see what it gives.
                freshSave();
                cold.add(traced(startOnTwoCores({self, "--run", "startup", run, "-"},
                                                {trace[0], "HOISTLING_WINDOW_WARMUP=0"}),
                                "first frame shown"));
            },
            [&] {
                double ms = 0;
                int n = 0;
                const Started d = startOnTwoCores({self, "--run", "bare", list});
                decode.add(d.ok && std::sscanf(d.out.c_str(), "%lf %lf %d", &ms, &bytes, &n) == 3 ? ms : -1);
            },
            [&] {
                double at = 0;
                const Started e = startOnTwoCores({self, "--run", "floor", "opengl", "0"});
                empty.add(e.ok && std::sscanf(e.out.c_str(), "%lf", &at) == 1 ? at - e.at : -1);
            },
        };
        // Every other round in the other order: neither the game nor its floor always goes first.
        if (i % 2) std::reverse(cases.begin(), cases.end());
        for (auto& c : cases)
            c();
        const double g = game.runs.back(), f = bare.runs.back();
        ratios.add(g >= 0 && f > 0 ? g / f : -1);
    }
    std::filesystem::remove_all(dir, ec);
    if (!game.complete() || !cold.complete() || !bare.complete() || !decode.complete() || !empty.complete() ||
        files.empty()) {
        std::printf("start-up: no figures (a child failed)\n");
        return false;
    }
    const double ratio = ratios.mid();
    std::printf("start-up, 2 cores, exec to first present, median of %d interleaved runs: first title frame "
                "%.0f ms (runs %.0f-%.0f; target < 300 ms) %s; floor: a bare SDL program opening the same "
                "window, decoding the %zu files the frame draws one after another, drawing it and "
                "presenting %.0f ms (runs %.0f-%.0f); ratio %.2fx (runs %.2f-%.2fx; target <= 0.80x) %s\n",
                rounds, game.mid(), game.low(), game.high(), verdict(game.mid() < 300), files.size(),
                bare.mid(), bare.low(), bare.high(), ratio, ratios.low(), ratios.high(),
                verdict(ratio <= 0.8));
    std::printf("start-up context: the game without its window warm-up %.0f ms (runs %.0f-%.0f); a bare "
                "sequential decode of those files (%.1f MB) %.0f ms; an empty window's first frame %.0f ms\n",
                cold.mid(), cold.low(), cold.high(), bytes / 1e6, decode.mid(), empty.mid());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--run") == 0) {
        const std::string mode = argv[2];
        if (mode == "bare") return argc >= 4 ? bareDecode(argv[3]) : 2;
        if (mode == "prepare") return argc >= 4 ? prepareSave(argv[3]) : 2;
        if (mode == "startup") return argc >= 5 ? gameRun(mode, 0, argv[3], argv[4]) : 2;
        const double secs = argc >= 5 ? std::atof(argv[4]) : 60;
        if (mode == "floor") return floorRun(secs);
        return gameRun(mode, secs, "", "");
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("window runs: skipped, no display (bench.sh starts Xvfb)\n");
        return 0;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0); // sounds decoded and mixed as with a device

    // HOISTLING_BENCH_ONLY=start or =cpu runs one part alone (when working on it).
    const char* only = std::getenv("HOISTLING_BENCH_ONLY");
    const std::string part = only ? only : "";
    if ((part.empty() || part == "start") && !startupRows(quick)) return 1;
    if (!part.empty() && part != "cpu") return 0;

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
