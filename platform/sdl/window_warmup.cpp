#include "platform/sdl/window_warmup.h"

#include "platform/core/startup_trace.h"
#include "platform/core/threads.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define HOISTLING_WARMUP 1
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hl {

namespace {

struct Warmup {
    std::mutex m;
    std::thread worker;
    bool started = false;
    ~Warmup() {
        if (worker.joinable()) worker.join();
    }
};

Warmup& warmup() {
    static Warmup w;
    return w;
}

#ifdef HOISTLING_WARMUP
bool envEquals(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// Every library loaded so far, opened once more, so what the driver brought in stays when the
// display it was loaded for closes.
void keepLoaded() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &paths);
    for (const auto& p : paths)
        dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

// Opens a connection of its own and asks the GL for the screen's extensions: that loads the GL
// and its driver as SDL's renderer will. Through dlopen, as SDL does, so neither is a link
// dependency.
void loadGlDriver() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !gl) return;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultScreen = int (*)(void*);
    using QueryExtensions = const char* (*)(void*, int);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto screen = reinterpret_cast<DefaultScreen>(dlsym(x11, "XDefaultScreen"));
    auto query = reinterpret_cast<QueryExtensions>(dlsym(gl, "glXQueryExtensionsString"));
    if (!open || !close || !screen || !query) return;
    void* dpy = open(nullptr);
    if (!dpy) return;
    query(dpy, screen(dpy));
    keepLoaded();
    close(dpy);
    startupMark("GL driver loaded ahead");
}
#endif

} // namespace

void limitRasteriserThreads() {
    const unsigned cores = usableCores();
    setenv("LP_NUM_THREADS", std::to_string(std::min(2u, cores)).c_str(), 0);
}

void warmUpWindowSystem(const std::string& renderer) {
    Warmup& w = warmup();
    std::lock_guard<std::mutex> lock(w.m);
    if (w.started) return;
    w.started = true;
#ifdef HOISTLING_WARMUP
    if (envEquals("HOISTLING_WINDOW_WARMUP", "0")) return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    if (std::getenv("SDL_VIDEODRIVER") && !envEquals("SDL_VIDEODRIVER", "x11")) return;
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    const std::string driver = !renderer.empty() ? renderer : asked ? asked : "";
    if (!driver.empty() && driver != "opengl") return;
    limitRasteriserThreads();
    w.worker = std::thread(loadGlDriver);
#else
    (void)renderer; // nowhere else to warm up
#endif
}

void awaitWindowWarmUp() {
    Warmup& w = warmup();
    std::lock_guard<std::mutex> lock(w.m);
    if (!w.worker.joinable()) return;
    w.worker.join();
    startupMark("GL warm-up awaited");
}

} // namespace hl
