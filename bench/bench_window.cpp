// The game in a real window (bench.sh starts Xvfb; SDL picks OpenGL on Mesa there), each run in a
// child process of this program so every figure is that process's own:
//   3  start-up to the first frame of the title, offline, pinned to two cores, against decoding the
//      same files (142 rider sheets, 27 sounds whole, both fonts) in a bare sequential loop;
//   4  CPU time over wall time for 60 s at 30 frames per second on the title and on a busy day
//      (10 floors, full queues), with the frame pacing seen by a frame listener;
//   8  the peak resident memory of the busy day's process.
//
// Usage: bench_window [--quick]            (the child runs: --run startup|title|day SECONDS)
#include "app/app.h"
#include "app/asset_manifest.h"
#include "app/options.h"
#include "platform/driver.h"
#include "platform/engine.h"
#include "platform/sdl/keyboard.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void pinToTwoCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    CPU_SET(1, &set);
    sched_setaffinity(0, sizeof set, &set);
}

std::string selfExe() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// ---- the bare baseline: the same files decoded one after another --------------------------------

int bareDecode() {
    pinToTwoCores();
    SDL_Init(SDL_INIT_AUDIO);
    Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 1, 1024, nullptr,
                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE); // as the game
    Mix_Init(MIX_INIT_MP3);
    TTF_Init();
    const std::string root = HOISTLING_ASSET_ROOT;
    double bytes = 0;
    auto size = [&](const std::string& p) {
        std::error_code ec;
        auto n = std::filesystem::file_size(p, ec);
        bytes += ec ? 0 : double(n);
    };
    double t0 = nowMs();
    for (int k = 1; k <= 71; ++k)
        for (const char* s : {"_anim_2x.png", "_away_2x.png"}) {
            std::string p = root + "/art/man" + std::to_string(k) + s;
            size(p);
            SDL_FreeSurface(IMG_Load(p.c_str()));
        }
    std::vector<Mix_Chunk*> chunks;
    for (const AssetEntry* e : soundEntries()) {
        std::string p = root + "/" + e->path;
        size(p);
        chunks.push_back(Mix_LoadWAV(p.c_str()));
    }
    for (const char* f : {kFontFile, kFontFile2}) {
        std::string p = root + "/" + f;
        size(p);
        if (TTF_Font* font = TTF_OpenFont(p.c_str(), 24)) TTF_CloseFont(font);
    }
    double t1 = nowMs();
    std::printf("%.1f %.0f\n", t1 - t0, bytes);
    for (Mix_Chunk* c : chunks)
        if (c) Mix_FreeChunk(c);
    return 0;
}

// ---- the game's own runs -------------------------------------------------------------------------

// What the process has resident now, in MB: anonymous memory, pages mapped from files (the share of
// Mesa's libLLVM apart), and memory shared with the X server.
struct Resident {
    double anon = 0, file = 0, shared = 0, llvm = 0;
};

Resident resident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        double kb = 0;
        if (std::sscanf(line.c_str(), "RssAnon: %lf", &kb) == 1) r.anon = kb / 1024;
        if (std::sscanf(line.c_str(), "RssFile: %lf", &kb) == 1) r.file = kb / 1024;
        if (std::sscanf(line.c_str(), "RssShmem: %lf", &kb) == 1) r.shared = kb / 1024;
    }
    std::ifstream maps("/proc/self/smaps");
    bool inLlvm = false;
    for (std::string line; std::getline(maps, line);) {
        double kb = 0;
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos)
            inLlvm = line.find("libLLVM") != std::string::npos;
        else if (inLlvm && std::sscanf(line.c_str(), "Rss: %lf", &kb) == 1)
            r.llvm += kb / 1024;
    }
    return r;
}

int gameRun(const std::string& mode, double seconds) {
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
        // A returning player, past every first-day card.
        for (const char* k : {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor",
                              "tutorials.firstday", "tutorials.twitter"})
            app.set(k, 1);
        app.set("numDays", 5);
        app.set("numFloors", 10);
        Engine& eng = app.engine();
        std::vector<double> frames;
        double cpuStart = 0, wallStart = 0, loopStart = -1;
        bool measuring = false;
        Resident last;
        eng.addFrameListener(
            [&](double) {
                const double t = nowMs();
                if (mode == "startup") {
                    // The first frame: everything is loaded and the window is open; draw it.
                    eng.render();
                    std::printf("%.1f\n", nowMs() - t0);
                    SDL_Event q{};
                    q.type = SDL_QUIT;
                    SDL_PushEvent(&q);
                    return;
                }
                // The steady state: from a second into the window's own loop (the day: once it is
                // set up), past the first frames' uploads.
                if (loopStart < 0 || t < loopStart + (mode == "day" ? 2500 : 1000)) return;
                if (!measuring) {
                    measuring = true;
                    cpuStart = cpuMs();
                    wallStart = t;
                }
                frames.push_back(t);
                if (t - wallStart >= seconds * 1000) {
                    last = resident(); // while the window and everything in it are still there
                    SDL_Event q{};
                    q.type = SDL_QUIT;
                    SDL_PushEvent(&q);
                }
            },
            false);
        if (mode == "day") {
            // Straight into a day with every queue full, played by nobody: the driver's commands,
            // issued from the window's own loop as its frames go by.
            std::vector<std::pair<double, std::vector<std::string>>> steps = {{200, {"goto", "game"}},
                                                                              {700, {"tap", "button_play"}}};
            for (int f = 1; f <= 10; ++f)
                for (int q = 0; q < 6; ++q)
                    steps.push_back({1200,
                                     {"spawn", std::to_string(f), std::to_string(f % 10 + 1),
                                      std::to_string(21 + (f * 6 + q) % 50)}});
            steps.push_back({1300, {"tap", "floor.5"}});
            eng.addFrameListener(
                [&app, steps, &loopStart, done = size_t(0)](double) mutable {
                    const double t = nowMs() - loopStart;
                    while (loopStart >= 0 && done < steps.size() && t >= steps[done].first) {
                        std::vector<std::string> args(steps[done].second.begin() + 1,
                                                      steps[done].second.end());
                        const std::string& name = steps[done].second[0];
                        std::string err;
                        if (name == "goto")
                            app.gotoScene(args[0]);
                        else if (name == "tap")
                            keys::tapNamed(app.engine(), args[0]);
                        else if (!app.command(name, args, err))
                            std::fprintf(stderr, "%s: %s\n", name.c_str(), err.c_str());
                        ++done;
                    }
                },
                false);
        }
        loopStart = nowMs();
        if (rc == 0) rc = app.runWindow();
        if (mode != "startup" && frames.size() > 2) {
            const double wall = frames.back() - wallStart, cpu = cpuMs() - cpuStart;
            std::vector<double> gaps;
            for (size_t i = 1; i < frames.size(); ++i)
                gaps.push_back(frames[i] - frames[i - 1]);
            std::vector<double> sorted = gaps;
            std::sort(sorted.begin(), sorted.end());
            const double p99 =
                sorted[std::min(sorted.size() - 1, size_t(std::ceil(0.99 * sorted.size())) - 1)];
            int missed = 0;
            for (double g : gaps)
                missed += g > 1.5 * Engine::kFrameMs ? int(std::lround(g / Engine::kFrameMs)) - 1 : 0;
            rusage ru{};
            getrusage(RUSAGE_SELF, &ru);
            std::printf("%.2f %.3f %.2f %d %.1f %.1f %.1f %.1f %.1f %.1f\n", 100 * cpu / wall,
                        1000.0 * double(gaps.size()) / wall, p99, missed, ru.ru_maxrss / 1024.0, wall / 1000,
                        last.anon, last.file, last.shared, last.llvm);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}

// Runs this program again with the given arguments and returns its standard output.
std::string child(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = (env.empty() ? "" : env + " ") + "'" + selfExe() + "'";
    for (const auto& a : args)
        cmd += " " + a;
    cmd += " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--run") == 0) {
        if (std::strcmp(argv[2], "bare") == 0) return bareDecode();
        return gameRun(argv[2], argc >= 4 ? std::atof(argv[3]) : 60);
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("3/4/8 window runs: skipped, no display (bench.sh starts Xvfb)\n");
        return 0;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0); // sounds decoded and mixed as with a device

    // 3: best of three for both, as the first run also warms the file cache.
    double bare = 1e9, bytes = 0, first = 1e9;
    for (int i = 0; i < (quick ? 1 : 3); ++i) {
        double ms = 0, b = 0;
        if (std::sscanf(child({"--run", "bare"}).c_str(), "%lf %lf", &ms, &b) == 2 && ms < bare)
            bare = ms, bytes = b;
        double f = 0;
        if (std::sscanf(child({"--run", "startup"}).c_str(), "%lf", &f) == 1) first = std::min(first, f);
    }
    std::printf(
        "3 start-up on 2 cores: first title frame %.0f ms (target < 500 ms) %s; bare sequential decode "
        "%.0f ms of %.1f MB = %.1f MB/s; first frame / bare decode %.2fx\n",
        first, first < 500 ? "ok" : "MISS", bare, bytes / 1e6, bytes / 1e6 / (bare / 1000), first / bare);

    const std::string secs = quick ? "2" : "60";
    for (const char* mode : {"title", "day"}) {
        double cpu = 0, fps = 0, p99 = 0, rss = 0, wall = 0;
        Resident end;
        int missed = 0;
        std::string out = child({"--run", mode, secs});
        if (std::sscanf(out.c_str(), "%lf %lf %lf %d %lf %lf %lf %lf %lf %lf", &cpu, &fps, &p99, &missed,
                        &rss, &wall, &end.anon, &end.file, &end.shared, &end.llvm) != 10) {
            std::printf("4 %s: no figures (the child failed)\n", mode);
            continue;
        }
        const double cap = std::strcmp(mode, "title") == 0 ? 5 : 25;
        const bool paced = std::fabs(fps - 30.0) < 0.05 && std::fabs(p99 - Engine::kFrameMs) <= 2;
        // For reference, the same run with every frame drawn whole (a third as long).
        double wholeCpu = -1, d[5];
        int m = 0;
        const std::string wholeSecs = quick ? "2" : "20";
        if (std::sscanf(child({"--run", mode, wholeSecs}, "HOISTLING_WHOLE_FRAMES=1").c_str(),
                        "%lf %lf %lf %d %lf %lf", &wholeCpu, &d[0], &d[1], &m, &d[2], &d[3]) < 6)
            wholeCpu = -1;
        std::printf(
            "4 %s, %.0f s in a window: CPU %.1f%% of a core (target < %.0f%%) %s, whole frames %.1f%% "
            "(%.2fx); %.2f fps, p99 interval %.2f ms (target 30.0 fps, <= 35.3 ms) %s, %d frames missed\n",
            mode, wall, cpu, cap, cpu < cap ? "ok" : "MISS", wholeCpu, wholeCpu > 0 ? cpu / wholeCpu : 0, fps,
            p99, paced ? "ok" : "MISS", missed);
        if (std::strcmp(mode, "day") == 0)
            std::printf("8 memory, busy day in a window: peak resident %.1f MB (target < 150 MB) %s; at the "
                        "end %.1f MB anonymous, %.1f MB mapped from files (%.1f MB of them libLLVM), %.1f MB "
                        "shared with the X server\n",
                        rss, rss < 150 ? "ok" : "MISS", end.anon, end.file, end.llvm, end.shared);
    }
    return 0;
}
