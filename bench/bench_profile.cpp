// The top of the profile: the three functions that cost most (own time, every thread of the process:
// the game's, its decoders' and Mesa's rasteriser threads) in the game's window on the title and on
// the busy day, on both renderers. Each scene runs as bench_window runs it, under `perf record`
// with its events off until the steady state begins (past the first second and the first uploads;
// the day once it is set up and 2.5 s in) and off again when it ends, so neither start-up nor exit
// is counted. perf samples the CPU clock (a software event: this kind of virtual machine has no
// hardware counters), at real speed, where an instruction counter under valgrind ran the day at 2
// frames a second and saw only the calling thread.
//
// Usage: bench_profile [--quick]   (needs perf, and a display: bench.sh starts Xvfb)
//   HOISTLING_PROFILE_SECONDS (default 10) sets how long each scene is counted.
#include "bench/bench_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string run(const std::string& cmd) {
    return hl::bench::runCommand(cmd);
}

struct Entry {
    double percent = 0;
    std::string name;
};

std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// perf report's --stdio lines: "    12.34%  what it was sorted by"; comments and blank lines skipped.
std::vector<Entry> entries(const std::string& report) {
    std::vector<Entry> out;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos || line[at] == '#') continue;
        const size_t pct = line.find('%', at);
        if (pct == std::string::npos) continue;
        out.push_back({std::atof(line.c_str() + at), squeezed(line.substr(pct + 1))});
    }
    return out;
}

// "libX.so [.] name" by function. Code perf has no name for (a library without symbols, the
// shaders llvmpipe compiles at run time) is one entry per library, or one for all the compiled code.
std::vector<Entry> byFunction(const std::vector<Entry>& lines, size_t n) {
    std::map<std::string, double> sum;
    for (const Entry& e : lines) {
        const size_t mark = e.name.find(" [");
        std::string dso = mark == std::string::npos ? e.name : e.name.substr(0, mark);
        std::string sym =
            mark == std::string::npos ? "" : squeezed(e.name.substr(e.name.find(']', mark) + 1));
        std::string key;
        if (dso.rfind("[JIT]", 0) == 0)
            key = "llvmpipe's compiled shaders";
        else if (sym.rfind("0x", 0) == 0)
            key = dso + " (unnamed code)";
        else
            key = sym + " (" + dso + ")";
        sum[key] += e.percent;
    }
    std::vector<Entry> out;
    for (const auto& [name, percent] : sum)
        out.push_back({percent, name.size() > 90 ? name.substr(0, 87) + "..." : name});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.percent > b.percent; });
    if (out.size() > n) out.resize(n);
    return out;
}

// The sample count perf report states in its header ("# Samples: 12K of event 'cpu-clock'").
std::string samples(const std::string& report) {
    const size_t at = report.find("# Samples: ");
    if (at == std::string::npos) return "?";
    const size_t end = report.find(' ', at + 11);
    return report.substr(at + 11, end == std::string::npos ? std::string::npos : end - at - 11);
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const char* display = std::getenv("DISPLAY");
    if (quick || !display || !*display || run("command -v perf").empty()) {
        std::printf("profile: skipped (%s)\n", quick ? "--quick" : "needs perf and a display");
        return 0;
    }
    const std::string window =
        (std::filesystem::path(hl::bench::selfExe()).parent_path() / "bench_window").string();
    const char* s = std::getenv("HOISTLING_PROFILE_SECONDS");
    const std::string secs = s && *s ? s : "10";
    const auto dir = std::filesystem::temp_directory_path() / ("hl-profile-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string data = (dir / "perf.data").string(), control = (dir / "control").string();
    int failed = 0;
    for (const char* renderer : {"opengl", "software"})
        for (const char* scene : {"title", "day"}) {
            std::filesystem::remove(control, ec);
            if (mkfifo(control.c_str(), 0600) != 0) {
                std::printf("profile: no fifo for perf's control (%s)\n", std::strerror(errno));
                return 1;
            }
            const std::string env =
                std::string("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=") + renderer +
                " HOISTLING_PROFILE_CONTROL=" + quoted(control);
            run(env + " perf record -q -e cpu-clock -F 1999 -D -1 --control fifo:" + quoted(control) +
                " -o " + quoted(data) + " -- " + quoted(window) + " --run " + scene + " " + renderer + " " +
                secs + " >/dev/null 2>&1");
            const std::string report =
                "perf report -i " + quoted(data) + " --stdio --no-children 2>/dev/null";
            const std::string bySymbol = run(report + " --sort dso,sym");
            const auto top = byFunction(entries(bySymbol), 3);
            auto threads = entries(run(report + " --sort comm"));
            if (threads.size() > 4) threads.resize(4);
            if (top.empty()) {
                std::printf("profile %s [%s]: no figures (perf record failed)\n", scene, renderer);
                ++failed;
                continue;
            }
            std::printf("profile %s [%s], %s s of the steady state, all threads, %s samples; top (own "
                        "time):",
                        scene, renderer, secs.c_str(), samples(bySymbol).c_str());
            for (size_t i = 0; i < top.size(); ++i)
                std::printf("%s %.1f%% %s", i ? ";" : "", top[i].percent, top[i].name.c_str());
            std::printf("; by thread:");
            for (size_t i = 0; i < threads.size(); ++i)
                std::printf("%s %s %.1f%%", i ? "," : "", threads[i].name.c_str(), threads[i].percent);
            std::printf("\n");
        }
    std::filesystem::remove_all(dir, ec);
    return failed ? 1 : 0;
}
