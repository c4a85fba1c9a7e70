// Whether this build can start worker threads: the browser build runs on one thread only, and
// there the work is done where it is asked for. And how many cores this process may run on.
#pragma once

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace hl {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

// The cores this process may run on: a process pinned to two cores (taskset) gets two, however many
// the machine has, so its worker pools do not outnumber them.
inline unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

} // namespace hl
