// Whether this build can start worker threads: the browser build runs on one thread only, and
// there the work is done where it is asked for.
#pragma once

namespace hl {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

} // namespace hl
