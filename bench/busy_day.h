// The busy day the benchmarks of the game's own loop play, in a desktop window (bench_window) and
// in a page (platform/web, ?busy-day): a returning player straight into a day of 10 floors with
// every queue full, played by nobody. The driver's commands, issued from the window's own loop as
// its frames go by, so the day runs in real time as a player's would.
#pragma once

#include "app/app.h"
#include "platform/core/engine.h"
#include "platform/core/keys.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace hl::bench {

// Before the app starts: past every first-day card, days to come, all floors built.
inline void prepareBusyDay(App& app) {
    for (const char* k : {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor",
                          "tutorials.firstday", "tutorials.twitter"})
        app.set(k, 1);
    app.set("numDays", 5);
    app.set("numFloors", 10);
}

// The day's set-up as a frame listener: each step at its time (ms) after `loopStart`, the time its
// loop began on `now`'s clock (negative: not yet begun).
template <typename Now> void playBusyDay(App& app, const double& loopStart, Now now) {
    std::vector<std::pair<double, std::vector<std::string>>> steps = {{200, {"goto", "game"}},
                                                                      {700, {"tap", "button_play"}}};
    for (int f = 1; f <= 10; ++f)
        for (int q = 0; q < 6; ++q)
            steps.push_back({1200,
                             {"spawn", std::to_string(f), std::to_string(f % 10 + 1),
                              std::to_string(21 + (f * 6 + q) % 50)}});
    steps.push_back({1300, {"tap", "floor.5"}});
    app.engine().addFrameListener(
        [&app, steps, &loopStart, now, done = size_t(0)](double) mutable {
            const double t = now() - loopStart;
            while (loopStart >= 0 && done < steps.size() && t >= steps[done].first) {
                std::vector<std::string> args(steps[done].second.begin() + 1, steps[done].second.end());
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

} // namespace hl::bench
