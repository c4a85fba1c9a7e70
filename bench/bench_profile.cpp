// The top of the profile: the three functions that cost most (own instructions, as callgrind counts
// them) in the game's window on the title and on the busy day, each run as bench_window runs it and
// counted over the same steady state (the first second, or the day's set-up, left out).
// Callgrind rather than perf: on this kind of virtual machine the CPU's counters are not there
// (`perf stat -e instructions` says "not supported"), and instruction counts do not care how busy
// the machine is.
//
// Usage: bench_profile [--quick]   (needs valgrind, and a display: bench.sh starts Xvfb)
//   HOISTLING_PROFILE_SECONDS (default 4) sets how long each scene runs under callgrind.
#include "bench/bench_run.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string run(const std::string& cmd) {
    return hl::bench::runCommand(cmd);
}

struct Entry {
    double ir = 0;
    std::string name;
};

// callgrind_annotate's function lines: "12,345,678 (12.34%)  file:function [object]".
std::vector<Entry> top(const std::string& annotated, double& total, size_t n) {
    std::vector<Entry> out;
    std::istringstream in(annotated);
    total = 0;
    for (std::string line; std::getline(in, line);) {
        std::string digits;
        size_t i = line.find_first_not_of(' ');
        if (i == std::string::npos) continue;
        for (; i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == ','); ++i)
            if (line[i] != ',') digits += line[i];
        if (digits.empty()) continue;
        const double ir = std::atof(digits.c_str());
        if (line.find("PROGRAM TOTALS") != std::string::npos) {
            total = ir;
            continue;
        }
        size_t name =
            line.find_first_not_of(' ', line.find(')', i) == std::string::npos ? i : line.find(')', i) + 1);
        if (name == std::string::npos || total <= 0 || out.size() >= n) continue;
        Entry e{ir, line.substr(name)};
        if (e.name.size() > 90) e.name = e.name.substr(0, 87) + "...";
        out.push_back(e);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const char* display = std::getenv("DISPLAY");
    if (quick || !display || !*display || run("command -v valgrind").empty() ||
        run("command -v callgrind_annotate").empty()) {
        std::printf("profile: skipped (%s)\n", quick ? "--quick" : "needs valgrind and a display");
        return 0;
    }
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string window = (self.parent_path() / "bench_window").string();
    const char* s = std::getenv("HOISTLING_PROFILE_SECONDS");
    const std::string secs = s && *s ? s : "4";
    for (const char* scene : {"title", "day"}) {
        const std::string out =
            (std::filesystem::temp_directory_path() / ("hl-callgrind-" + std::to_string(getpid()))).string();
        run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl valgrind --tool=callgrind "
            "--collect-atstart=no --callgrind-out-file='" +
            out + "' '" + window + "' --run " + scene + " opengl " + secs + " >/dev/null 2>&1");
        double total = 0;
        auto entries = top(run("callgrind_annotate --threshold=100 '" + out + "' 2>/dev/null"), total, 3);
        std::remove(out.c_str());
        if (entries.empty() || total <= 0) {
            std::printf("profile %s [opengl]: no figures (callgrind failed)\n", scene);
            continue;
        }
        std::printf("profile %s [opengl], %s s under callgrind: %.0f M instructions in all; top:", scene,
                    secs.c_str(), total / 1e6);
        for (size_t i = 0; i < entries.size(); ++i)
            std::printf("%s %.1f%% %s", i ? ";" : "", 100 * entries[i].ir / total, entries[i].name.c_str());
        std::printf("\n");
    }
    return 0;
}
