#include "platform/sdl/present.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hl {

namespace {

bool contains(const char* list, const char* word) {
    if (!list) return false;
    const size_t n = std::strlen(word);
    for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

} // namespace

bool WindowPresenter::attach(SDL_Window* win, SDL_Renderer* ren) {
    detach();
    ren_ = ren;
    const char* off = std::getenv("HOISTLING_WHOLE_FRAMES");
    if (off && *off && std::strcmp(off, "0") != 0) return false;
    SDL_RendererInfo info{};
    if (!win || !ren || SDL_GetRendererInfo(ren, &info) != 0 || !info.name) return false;
    if (std::strcmp(info.name, "software") == 0) {
        // The software renderer draws into the window's surface, which keeps its pixels from one
        // frame to the next; updating only some rectangles of it sends only those to the window
        // system (with SDL's framebuffer acceleration off, as the window asks).
        window_ = 0;
        win_ = win;
        SDL_Log("Drawing only what changes (software)");
        return true;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (std::strcmp(info.name, "opengl") != 0) return false;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(win, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    // The renderer's context is current on this thread once it has been made.
    using GetString = const unsigned char* (*)(unsigned);
    using QueryExtensions = const char* (*)(Display*, int);
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    auto queryExtensions =
        reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!glGetString || !queryExtensions || !copy) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(glGetString(kGlRenderer));
    if (!name) return false;
    // A GPU fills pixels for free and may flip its buffers; only a rasteriser on the CPU gains.
    const std::string gl = name;
    const bool software =
        gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
        gl.find("swrast") != std::string::npos || gl.find("Software Rasterizer") != std::string::npos;
    if (!software) return false;
    Display* dpy = wm.info.x11.display;
    if (!contains(queryExtensions(dpy, DefaultScreen(dpy)), "GLX_MESA_copy_sub_buffer")) return false;
    display_ = dpy;
    window_ = static_cast<unsigned long>(wm.info.x11.window);
    copy_ = copy;
    glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    SDL_Log("Drawing only what changes (%s)", name);
    return true;
#else
    return false;
#endif
}

void WindowPresenter::detach() {
    ren_ = nullptr;
    win_ = nullptr;
    display_ = nullptr;
    window_ = 0;
    copy_ = nullptr;
    glFinish_ = nullptr;
}

void WindowPresenter::finish() {
    if (!ren_ || !glFinish_) return;
    SDL_RenderFlush(ren_);
    glFinish_();
}

void WindowPresenter::present(const std::vector<SDL_Rect>& painted) {
    if (!ren_) return;
    if (!partial() || held_ > 0) {
        SDL_RenderPresent(ren_);
        if (held_ > 0) --held_;
        swapped_ = partial();
        return;
    }
    if (painted.empty()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren_, &w, &h);
    SDL_RenderFlush(ren_);
    const SDL_Rect all{0, 0, w, h};
    // Never a pixel outside the window: the window system refuses such a copy outright.
    std::vector<SDL_Rect>& rects = rects_;
    rects.clear();
    for (const SDL_Rect& p : painted) {
        SDL_Rect r;
        if (SDL_IntersectRect(&p, &all, &r)) rects.push_back(r);
    }
    if (win_) {
        if (!rects.empty() && SDL_UpdateWindowSurfaceRects(win_, rects.data(), int(rects.size())) != 0)
            SDL_RenderPresent(ren_);
        return;
    }
    for (const SDL_Rect& r : rects)
        copy_(display_, window_, r.x, h - r.y - r.h, r.w, r.h); // GL counts rows from the bottom
}

void WindowPresenter::hold(int frames) {
    if (partial()) held_ = std::max(held_, frames);
}

bool WindowPresenter::swapped() {
    const bool s = swapped_;
    swapped_ = false;
    return s;
}

void WindowPresenter::refresh() {
    if (!ren_ || !partial()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren_, &w, &h);
    present({SDL_Rect{0, 0, w, h}});
}

} // namespace hl
