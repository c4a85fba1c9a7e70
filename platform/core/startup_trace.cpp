/*
 * Prints a start-up milestone and its time to the standard error, after looking for the
 * environment variable once, at the first mark.
 */
#include "platform/core/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace hl {

void startupMark(const char* what) {
    static const bool on = std::getenv("HOISTLING_STARTUP_TRACE") != nullptr;
    if (!on) return;
    using namespace std::chrono;
    const double ms = duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "startup %.3f %s\n", ms, what);
}

} // namespace hl
