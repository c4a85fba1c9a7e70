#include "platform/sdl/present.h"

#include "platform/core/engine.h"
#include "platform/sdl/renderer.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hl {

namespace {

[[maybe_unused]] bool contains(const char* list, const char* word) {
    if (!list) return false;
    const size_t n = std::strlen(word);
    for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib, as SDL itself loaded it: the game links no X library of its own.
struct Xlib {
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    using Sync = int (*)(Display*, Bool);
    using Handler = int (*)(Display*, XErrorEvent*);
    using SetHandler = Handler (*)(Handler);
    using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                   unsigned*);
    GetImage getImage = nullptr;
    GetGeometry getGeometry = nullptr;
    Sync sync = nullptr;
    SetHandler setHandler = nullptr;
    static const Xlib* get() {
        static const Xlib x = [] {
            Xlib l;
            if (void* so = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
                l.getImage = reinterpret_cast<GetImage>(dlsym(so, "XGetImage"));
                l.sync = reinterpret_cast<Sync>(dlsym(so, "XSync"));
                l.setHandler = reinterpret_cast<SetHandler>(dlsym(so, "XSetErrorHandler"));
                l.getGeometry = reinterpret_cast<GetGeometry>(dlsym(so, "XGetGeometry"));
            }
            return l;
        }();
        return x.getImage && x.sync && x.setHandler ? &x : nullptr;
    }
};

bool xFailed = false;
int noteXError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}
#endif

} // namespace

void WindowPresenter::start(SDL_Window* win, SDL_Renderer* ren, Engine& eng) {
    Renderer::attach(eng, ren);
    if (attach(win, ren) && Renderer::of(eng)) {
        Renderer::of(eng)->setPreserved(true);
        // The rasteriser keeps 64 KB for each change of state until it starts its next scene:
        // a frame with many is handed over and drawn in parts of 48, some 3 MB each.
        Renderer::of(eng)->setStateBudget(48, [this] { finish(); });
    }
    sinceRefresh_ = 0;
}

SDL_Rect contentViewport(int outW, int outH, int displayW, int displayH) {
    const SDL_Rect all{0, 0, std::max(0, outW), std::max(0, outH)};
    if (outW <= 0 || outH <= 0 || displayW <= 0 || displayH <= 0) return all;
    const double ratio = (double(outW) / outH) / (double(displayW) / displayH);
    if (ratio <= 1.15 && ratio >= 1 / 1.15) return all;
    SDL_Rect v = all;
    if (ratio > 1) { // wider than the display: bars left and right
        v.w = std::max(1, int(std::lround(double(outH) * displayW / displayH)));
        v.x = (outW - v.w) / 2;
    } else {
        v.h = std::max(1, int(std::lround(double(outW) * displayH / displayW)));
        v.y = (outH - v.h) / 2;
    }
    return v;
}

void WindowPresenter::prepare(Engine& eng) {
    int w = 0, h = 0;
    if (!ren_ || !Renderer::of(eng) || SDL_GetRendererOutputSize(ren_, &w, &h) != 0) return;
    Renderer::of(eng)->setViewport(contentViewport(w, h, eng.config().displayW, eng.config().displayH),
                                   kBarColor);
}

void WindowPresenter::frame(Engine& eng) {
    prepare(eng);
    eng.render();
    shown(eng);
}

void WindowPresenter::shown(Engine& eng) {
    if (!partial() || !Renderer::of(eng)) {
        if (ren_) SDL_RenderPresent(ren_);
        return;
    }
    present(Renderer::of(eng)->damage());
    if (swapped()) Renderer::of(eng)->invalidate();
    if (++sinceRefresh_ >= kRefreshFrames) {
        refresh();
        sinceRefresh_ = 0;
    }
}

void WindowPresenter::windowEvent(const SDL_WindowEvent& ev, Engine& eng) {
    eng.invalidateFrame(); // exposed, resized, shown: draw it afresh
    switch (ev.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        hold(kSettleFrames);
        break;
    default:
        break;
    }
}

SDL_Surface* WindowPresenter::readWindow(SDL_Window* win) {
    int w = 0, h = 0;
    if (!win || !ren_ || SDL_GetRendererOutputSize(ren_, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    // What the window system shows, once everything handed to it has arrived.
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    const Xlib* x = Xlib::get();
    if (x && SDL_GetWindowWMInfo(win, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        if (glFinish_) glFinish_();
        Display* dpy = wm.info.x11.display;
        x->sync(dpy, False);
        xFailed = false;
        auto old = x->setHandler(noteXError); // a window partly off the screen cannot be read
        XImage* img =
            x->getImage(dpy, wm.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        x->sync(dpy, False);
        x->setHandler(old);
        const bool usable = img && !xFailed && img->bits_per_pixel == 32 && img->red_mask == 0xff0000 &&
                            img->green_mask == 0xff00 && img->blue_mask == 0xff &&
                            img->byte_order == LSBFirst;
        if (usable)
            for (int y = 0; y < h; ++y) {
                const auto* src =
                    reinterpret_cast<const Uint32*>(img->data + size_t(y) * size_t(img->bytes_per_line));
                auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                      size_t(y) * size_t(out->pitch));
                for (int i = 0; i < w; ++i)
                    dst[i] = src[i] | 0xff000000u;
            }
        if (img) XDestroyImage(img);
        if (usable) return out;
    }
#endif
    SDL_FreeSurface(out);
    return nullptr;
}

bool WindowPresenter::attach(SDL_Window* win, SDL_Renderer* ren) {
    detach();
    ren_ = ren;
    const char* off = std::getenv("HOISTLING_WHOLE_FRAMES");
    if (off && *off && std::strcmp(off, "0") != 0) return false;
    SDL_RendererInfo info{};
    if (!win || !ren || SDL_GetRendererInfo(ren, &info) != 0 || !info.name) return false;
    if (std::strcmp(info.name, "software") == 0) {
        // SDL's software renderer draws straight into the window's surface, which keeps its pixels:
        // only the changed rectangles need drawing and handing to the window system.
        surfaceWin_ = win;
        SDL_Log("Drawing only what changes (software renderer)");
        return true;
    }
#if defined(__EMSCRIPTEN__)
    // A page's canvas, drawn by a rasteriser on the CPU where there is no GPU, is shown whole by the
    // browser after each frame; when its context keeps the pixels between frames (page.js asks for
    // that), only the changed rectangles need drawing.
    EmscriptenWebGLContextAttributes attrs;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_get_current_context();
    canvas_ = std::strcmp(info.name, "opengles2") == 0 && ctx &&
              emscripten_webgl_get_context_attributes(ctx, &attrs) == EMSCRIPTEN_RESULT_SUCCESS &&
              attrs.preserveDrawingBuffer;
    if (canvas_) SDL_Log("Drawing only what changes (canvas)");
    return canvas_;
#elif defined(SDL_VIDEO_DRIVER_X11)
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
    surfaceWin_ = nullptr;
    canvas_ = false;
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
    if (canvas_) {
        SDL_RenderFlush(ren_); // the browser shows the canvas once control returns to it
        return;
    }
    if (surfaceWin_ && held_ == 0) {
        if (painted.empty()) return;
        SDL_RenderFlush(ren_);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(ren_, &w, &h);
        const SDL_Rect all{0, 0, w, h};
        std::vector<SDL_Rect> in;
        for (const SDL_Rect& p : painted) {
            SDL_Rect r;
            if (SDL_IntersectRect(&p, &all, &r)) in.push_back(r);
        }
        if (!in.empty()) SDL_UpdateWindowSurfaceRects(surfaceWin_, in.data(), int(in.size()));
        return;
    }
    if (!copy_ || held_ > 0) {
        SDL_RenderPresent(ren_);
        if (held_ > 0) --held_;
        swapped_ = copy_ != nullptr;
        return;
    }
    if (painted.empty()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren_, &w, &h);
    if (!windowMatchesOutput(w, h)) {
        // Without a window manager the X window may keep its size while SDL takes the display's
        // (fullscreen): a copy cut to SDL's size would reach outside the window, which the X
        // server refuses by ending the process. A whole frame is always safe.
        SDL_RenderPresent(ren_);
        swapped_ = true;
        return;
    }
    SDL_RenderFlush(ren_);
    const SDL_Rect all{0, 0, w, h};
    for (const SDL_Rect& p : painted) {
        // Never a pixel outside the window: the window system refuses such a copy outright.
        SDL_Rect r;
        if (!SDL_IntersectRect(&p, &all, &r)) continue;
        copy_(display_, window_, r.x, h - r.y - r.h, r.w, r.h); // GL counts rows from the bottom
    }
}

bool WindowPresenter::windowMatchesOutput(int w, int h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Asked again when SDL's size changes, and every frame while the two differ (a window manager
    // may still be resizing the window).
    if (w == checkedW_ && h == checkedH_ && sizesAgree_) return true;
    checkedW_ = w;
    checkedH_ = h;
    const Xlib* x = Xlib::get();
    if (!x || !x->getGeometry || !display_) return sizesAgree_ = true;
    Window root = 0;
    int px = 0, py = 0;
    unsigned ww = 0, wh = 0, border = 0, depth = 0;
    if (!x->getGeometry(static_cast<Display*>(display_), window_, &root, &px, &py, &ww, &wh, &border, &depth))
        return sizesAgree_ = false;
    return sizesAgree_ = (int(ww) == w && int(wh) == h);
#else
    (void)w;
    (void)h;
    return true;
#endif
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
