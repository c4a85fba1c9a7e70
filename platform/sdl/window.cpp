// The desktop window loop: events become touches, keys and lifecycle calls, and the engine's clock
// follows real time (faster while fast-forward is held) at 30 frames per second, sleeping between
// frames.
#include "platform/sdl/window.h"

#include "platform/core/backend.h"
#include "platform/core/desktop_ui.h"
#include "platform/core/driver.h"
#include "platform/core/fast_forward.h"
#include "platform/core/startup_trace.h"
#include "platform/core/threads.h"
#include "platform/sdl/controller.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/present.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window_warmup.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace hl {

void fittedWindowSize(int displayW, int displayH, int usableW, int usableH, int& w, int& h) {
    const double aspect = double(std::max(1, displayW)) / std::max(1, displayH);
    // Room for the title bar and borders.
    const int availW = std::max(160, usableW - 16), availH = std::max(240, usableH - 48);
    h = availH;
    w = int(std::lround(h * aspect));
    if (w > availW) {
        w = availW;
        h = int(std::lround(w / aspect));
    }
}

bool contentPoint(const Engine& eng, int winW, int winH, int outW, int outH, float wx, float wy, float& cx,
                  float& cy) {
    const SDL_Rect v = contentViewport(outW, outH, eng.config().displayW, eng.config().displayH);
    // Window points to output pixels (they differ on a high-density screen).
    const float px = wx * float(outW) / float(std::max(1, winW)),
                py = wy * float(outH) / float(std::max(1, winH));
    cx = (px - float(v.x)) * eng.contentWidth() / float(std::max(1, v.w));
    cy = (py - float(v.y)) * eng.contentHeight() / float(std::max(1, v.h));
    return px >= float(v.x) && py >= float(v.y) && px < float(v.x + v.w) && py < float(v.y + v.h);
}

double framePhaseCorrection(double targetMs) {
    const double err = std::fmod(targetMs, Engine::kFrameMs) - Engine::kFrameMs / 2;
    return std::clamp(err, -1.0, 1.0);
}

namespace {

constexpr int kHintMs = 3000;

struct Pointer {
    float xStart = 0, yStart = 0;
};

// "/home/me/Pictures/x.png" -> "~/Pictures/x.png" for the notice.
std::string shortPath(const std::string& p) {
    const char* h = std::getenv("HOME");
    std::string home = h ? h : "";
    if (!home.empty() && p.rfind(home + "/", 0) == 0) return "~" + p.substr(home.size());
    return p;
}

// The icon's picture, decoded on a worker thread while the window system starts up; null when it
// is missing.
std::future<SDL_Surface*> decodeWindowIcon(const WindowConfig& cfg) {
    IMG_Init(IMG_INIT_PNG); // not thread-safe itself: here, before the worker
    // Without worker threads (a page without them) it is decoded when it is set.
    const auto how = kWorkerThreads ? std::launch::async : std::launch::deferred;
    return std::async(how, [iconPath = cfg.iconPath, assetRoot = cfg.assetRoot] {
        SDL_Surface* icon = nullptr;
        if (!iconPath.empty()) icon = IMG_Load(iconPath.c_str());
        if (!icon) icon = loadAppIcon(assetRoot); // the largest art; the window system scales it
        return icon;
    });
}

void setWindowIcon(SDL_Window* win, const WindowConfig& cfg, std::future<SDL_Surface*>& decoding) {
    SDL_Surface* icon = decoding.get();
    if (!icon) {
        SDL_Log("No window icon: its art is missing under %s", cfg.assetRoot.c_str());
        return;
    }
    SDL_SetWindowIcon(win, icon);
    SDL_FreeSurface(icon);
}

// The play window's icon, decoded on a worker once the first frame is shown (until then it would
// only compete with the first frame's own work for the cores) and set at a frame after it is done.
class WindowIcon {
  public:
    WindowIcon() = default;
    WindowIcon(const WindowIcon&) = delete;
    WindowIcon& operator=(const WindowIcon&) = delete;
    ~WindowIcon() {
        if (decoding_.valid()) SDL_FreeSurface(decoding_.get());
    }
    void start(const WindowConfig& cfg) {
        if (!started_) decoding_ = decodeWindowIcon(cfg);
        started_ = true;
    }
    // Sets it once decoded (at once without worker threads).
    void poll(SDL_Window* win, const WindowConfig& cfg) {
        if (decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout)
            setWindowIcon(win, cfg, decoding_);
    }

  private:
    bool started_ = false;
    std::future<SDL_Surface*> decoding_;
};

// The index of SDL's render driver of that name, or -1.
int renderDriverIndex(const std::string& name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && name == info.name) return i;
    }
    return -1;
}

// Whether the renderer made below will be SDL's OpenGL one: the one asked for, else the hint's,
// else SDL's first.
bool rendersWithGl(const std::string& asked) {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::string name = !asked.empty() ? asked : hint ? hint : "";
    SDL_RendererInfo info{};
    if (name.empty() && SDL_GetRenderDriverInfo(0, &info) == 0 && info.name) name = info.name;
    return name == "opengl";
}

} // namespace

bool openGameWindow(const WindowConfig& cfg, SDL_Window*& win, SDL_Renderer*& ren, bool iconLater) {
    win = nullptr;
    ren = nullptr;
    limitRasteriserThreads();
    std::future<SDL_Surface*> icon;
    if (!iconLater) icon = decodeWindowIcon(cfg);
    // Whatever happens below, the decoded icon is not left behind.
    struct IconGuard {
        std::future<SDL_Surface*>& f;
        ~IconGuard() {
            if (f.valid()) SDL_FreeSurface(f.get());
        }
    } iconGuard{icon};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("Couldn't start the video system: %s", SDL_GetError());
        return false;
    }
    startupMark("video started");
    // Art is scaled smoothly; texts are drawn at the window's own pixel size, so both stay crisp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A fullscreen window that loses the focus stays put; the focus rule suspends the game.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The game draws only plain and tinted copies, fills and triangles, which OpenGL's fixed pipeline
    // does as well as SDL's own shaders; without them no shader compiler is started, which on Mesa's
    // software GL is some 5 MB that stays resident. A value set in the environment wins.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    int w = cfg.windowW, h = cfg.windowH;
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
            SDL_Log("Couldn't read the monitor's size (%s); opening a half-size window", SDL_GetError());
            usable = {0, 0, cfg.displayW / 2 + 16, cfg.displayH / 2 + 48};
        }
        fittedWindowSize(cfg.displayW, cfg.displayH, usable.w, usable.h, w, h);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL's OpenGL renderer destroys a window made without the flag and makes it again with it;
    // made for the GL at once, it is made once. Where the GL cannot have it, a plain window.
    if (rendersWithGl(cfg.renderer))
        win = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags | SDL_WINDOW_OPENGL);
    if (!win)
        win =
            SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        SDL_Log("Couldn't open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_SetWindowMinimumSize(win, 160, 160);
    startupMark("window made");
    // SDL would hand a software renderer's window surface to the GPU through a renderer of its own
    // (OpenGL: a second rasteriser pass over every frame where the GL is drawn by the CPU); the
    // window system takes the pixels as they are.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The GL driver loaded ahead (window_warmup.h): done before SDL's GL starts on the same.
    awaitWindowWarmUp();
    if (!cfg.renderer.empty()) {
        const int driver = renderDriverIndex(cfg.renderer);
        if (driver < 0)
            SDL_Log("There is no %s renderer", cfg.renderer.c_str());
        else if (!(ren = SDL_CreateRenderer(win, driver, 0)))
            SDL_Log("Couldn't make the %s renderer: %s", cfg.renderer.c_str(), SDL_GetError());
    } else {
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
        if (!ren) {
            SDL_Log("No accelerated renderer (%s); drawing in software", SDL_GetError());
            ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!ren) {
        SDL_Log("Couldn't make a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(win);
        win = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    startupMark("renderer made");
    if (icon.valid()) setWindowIcon(win, cfg, icon);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(ren, &info) == 0)
        SDL_Log("Drawing with the %s renderer%s", info.name ? info.name : "?",
                (info.flags & SDL_RENDERER_SOFTWARE) ? " (software)" : "");
    return true;
}

void closeGameWindow(SDL_Window*& win, SDL_Renderer*& ren) {
    if (ren) SDL_DestroyRenderer(ren);
    if (win) SDL_DestroyWindow(win);
    ren = nullptr;
    win = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

class Loop {
  public:
    Loop(Engine& e, const WindowConfig& c, const WindowHooks& h) : eng(e), cfg(c), hooks(h), ui(e) {}

    int run() {
        startupMark("window loop");
        if (!openGameWindow(cfg, win, ren, true)) return 1;
        startupMark("window open");
        presenter.start(win, ren, eng);
        if (cfg.keyHint) ui.toast("Press F1 for the keys", kHintMs);

        const Uint64 freq = SDL_GetPerformanceFrequency();
        const double period = double(freq) * Engine::kFrameMs / 1000.0;
        Uint64 last = SDL_GetPerformanceCounter();
        double next = double(last) + period;
        double engineMs = eng.now();
        while (running) {
            SDL_Event ev;
            if (suspended) {
                // Nothing moves while suspended; wait for events instead of spinning.
                if (SDL_WaitEventTimeout(&ev, 100)) handle(ev);
            }
            while (running && SDL_PollEvent(&ev))
                handle(ev);
            if (!running) break;

            const Uint64 now = SDL_GetPerformanceCounter();
            double dtMs = double(now - last) * 1000.0 / double(freq);
            last = now;
            if (hooks.perFrame) hooks.perFrame();
            if (hooks.title) {
                // The desktop has no app icon: a pending badge shows in the title instead.
                std::string title = hooks.title();
                if (title != shownTitle) {
                    SDL_SetWindowTitle(win, title.c_str());
                    shownTitle = std::move(title);
                }
            }
            if (hooks.advance) {
                hooks.advance(std::min(dtMs, 250.0));
            } else if (!suspended) {
                // A stall (a dragged window, a debugger) is not replayed as a burst of game time.
                dtMs = std::min(dtMs, 250.0);
                double span = dtMs;
                if (cfg.fastForward) {
                    span = cfg.fastForward->engineSpan(dtMs);
                } else {
                    const double speed = hooks.speed ? std::max(0.0, hooks.speed()) : 1.0;
                    span = dtMs * speed;
                }
                if (span == dtMs) span -= framePhaseCorrection(engineMs + span);
                engineMs += span;
                eng.step(engineMs);
                if (!shownOnce) startupMark("first step");
                if (cfg.fastForward) cfg.fastForward->update();
            }
            // A window left visible behind another one still shows the frozen frame. A frame that
            // would look as the last one did is not drawn again.
            if (!minimised && eng.frameChanged()) {
                presenter.frame(eng);
                if (!shownOnce) {
                    startupMark("first frame shown");
                    // What the first frame does not need starts now.
                    icon.start(cfg);
                    if (hooks.firstFrameShown) hooks.firstFrameShown();
                }
                shownOnce = true;
            }
            icon.poll(win, cfg);
            // Sleep until the next frame's deadline; after a long stall start counting afresh.
            const double after = double(SDL_GetPerformanceCounter());
            if (after > next + 2 * period) next = after;
            const double waitMs = (next - after) * 1000.0 / double(freq);
            waitForFrame(waitMs);
            next += period;
        }
        if (hooks.onExit) hooks.onExit();
        ui.closeHelp();
        presenter.detach();
        Renderer::attach(eng, nullptr);
        closeGameWindow(win, ren);
        return 0;
    }

  private:
    Engine& eng;
    const WindowConfig& cfg;
    const WindowHooks& hooks;
    DesktopUi ui;
    WindowPresenter presenter;
    static constexpr int kSettleFrames = 15; // half a second of whole frames after a size change
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    bool running = true, suspended = false, mouseDown = false;
    bool minimised = false, unfocused = false;
    std::string shownTitle = cfg.title;
    bool shownOnce = false;
    WindowIcon icon;
    bool inputPressing = false;          // a touch the game heard began (WindowInput)
    int64_t inputFinger = 0;             // its finger + 1, or 0 for the mouse
    std::map<SDL_FingerID, int> fingers; // SDL finger -> touch id (1, 2, ...)
    std::map<int, Pointer> pointers;     // touch id -> where it began

    // Window coordinates to content points, through the part of the window the content fills;
    // false for a point on the bars around it.
    bool toContent(float wx, float wy, float& cx, float& cy) const {
        int w = 1, h = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(win, &w, &h);
        if (!ren || SDL_GetRendererOutputSize(ren, &ow, &oh) != 0) ow = w, oh = h;
        return contentPoint(eng, w, h, ow, oh, wx, wy, cx, cy);
    }

    // A finger's place (0-1 across the window) in content points; false on the bars.
    bool fingerInContent(const SDL_TouchFingerEvent& f, float& cx, float& cy) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(win, &w, &h);
        return toContent(f.x * float(w), f.y * float(h), cx, cy);
    }

    void pointerInContent(float& cx, float& cy) const {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        toContent(float(mx), float(my), cx, cy);
    }

    void deliver(Phase ph, int id, float cx, float cy) {
        if (ph == Phase::Began) pointers[id] = {cx, cy};
        TouchEvent e;
        e.phase = ph;
        e.id = id;
        e.x = cx;
        e.y = cy;
        auto it = pointers.find(id);
        if (it != pointers.end()) {
            e.xStart = it->second.xStart;
            e.yStart = it->second.yStart;
        }
        if (ph == Phase::Ended || ph == Phase::Cancelled) pointers.erase(id);
        eng.touch(e);
    }

    void cancelTouches() {
        auto open = pointers;
        for (auto& [id, p] : open)
            deliver(Phase::Cancelled, id, p.xStart, p.yStart);
        fingers.clear();
        mouseDown = false;
        if (cfg.fastForward) cfg.fastForward->releaseAll();
    }

    // Suspended while minimised, or while another window has the focus (unless kept running).
    void updateSuspended() {
        const bool s = minimised || (unfocused && !cfg.keepRunning);
        if (s == suspended) return;
        suspended = s;
        eng.log(
            s ? (minimised ? "Suspended: the window was minimised" : "Suspended: the window lost the focus")
              : "Resumed");
        if (s) {
            cancelTouches();
            if (hooks.onSuspend) hooks.onSuspend();
        } else {
            if (hooks.onResume) hooks.onResume();
        }
    }

    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        presenter.hold(kSettleFrames);
        if (SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            SDL_Log("Couldn't change fullscreen: %s", SDL_GetError());
    }

    void screenshot() {
        const std::string dir = picturesDir();
        const std::string path = ui.screenshot(dir);
        // Taking it drew the frame: show what that painted.
        presenter.shown(eng);
        if (path.empty()) {
            eng.log("Couldn't save a screenshot in " + dir + ": " + SDL_GetError());
            ui.toast("Couldn't save the screenshot");
            return;
        }
        eng.log("Screenshot saved to " + path);
        ui.toast("Screenshot saved to " + shortPath(path));
    }

    void key(const SDL_KeyboardEvent& k, bool down) {
        keys::KeyContext c(eng, ui);
        c.fastForward = cfg.fastForward;
        c.fullscreen = [this] { toggleFullscreen(); };
        c.screenshot = [this] { screenshot(); };
        c.pointer = [this](float& x, float& y) { pointerInContent(x, y); };
        c.suspended = suspended;
        keys::carryOut(c, k.keysym.sym, k.keysym.mod, down, k.repeat != 0);
    }

    // The input an event stands for (WindowInput); nothing for the rest.
    std::optional<WindowInput> input(const SDL_Event& e) {
        using Kind = WindowInput::Kind;
        auto at = [&](Kind kind, float wx, float wy) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(win, &ww, &wh);
            WindowInput in;
            in.kind = kind;
            in.x = wx * eng.contentWidth() / float(std::max(1, ww));
            in.y = wy * eng.contentHeight() / float(std::max(1, wh));
            return in;
        };
        auto fingerAt = [&](Kind kind, const SDL_TouchFingerEvent& f) {
            WindowInput in;
            in.kind = kind;
            in.x = f.x * eng.contentWidth();
            in.y = f.y * eng.contentHeight();
            return in;
        };
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || suspended) break;
            inputPressing = true;
            return at(Kind::Press, float(e.button.x), float(e.button.y));
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !inputPressing || inputFinger) break;
            return at(Kind::Move, float(e.motion.x), float(e.motion.y));
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !inputPressing ||
                inputFinger)
                break;
            inputPressing = false;
            return at(Kind::Release, float(e.button.x), float(e.button.y));
        case SDL_FINGERDOWN:
            if (suspended || inputPressing) break;
            inputPressing = true;
            inputFinger = e.tfinger.fingerId + 1;
            return fingerAt(Kind::Press, e.tfinger);
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!inputPressing || inputFinger != e.tfinger.fingerId + 1) break;
            if (e.type == SDL_FINGERUP) inputPressing = false, inputFinger = 0;
            return fingerAt(e.type == SDL_FINGERUP ? Kind::Release : Kind::Move, e.tfinger);
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0 || suspended) break;
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            WindowInput in = at(Kind::Wheel, float(mx), float(my));
            in.steps = -steps;
            return in;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) break;
            const keys::KeyAction a = keys::actionFor(e.key.keysym.sym, e.key.keysym.mod);
            // C and M are the game's own (its ways to play), with no action in the window's table.
            const bool game = e.key.keysym.sym == SDLK_c || e.key.keysym.sym == SDLK_m;
            if (!game && (a.act == keys::Act::None || a.act == keys::Act::Fullscreen ||
                          a.act == keys::Act::Screenshot || a.act == keys::Act::Help))
                break;
            WindowInput in;
            in.kind = Kind::Key;
            in.key = SDL_GetKeyName(e.key.keysym.sym);
            in.down = e.type == SDL_KEYDOWN;
            in.repeat = e.key.repeat != 0;
            return in;
        }
        case SDL_WINDOWEVENT:
            // Leaving the window cancels a touch.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && inputPressing) {
                inputPressing = false;
                inputFinger = 0;
                return WindowInput{};
            }
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    void handle(const SDL_Event& ev) {
        if (ev.type == SDL_QUIT) {
            running = false;
            return;
        }
        // The devices this backend made (Backend::makeControllers) take SDL's controller events.
        if (auto* devices =
                dynamic_cast<pad::Controllers*>(hooks.controllers ? hooks.controllers() : nullptr);
            devices && hooks.padFocus && devices->handle(ev, hooks.padFocus()))
            return;
        if (hooks.onInput) {
            const std::optional<WindowInput> in = input(ev);
            if (in && hooks.onInput(*in)) return;
        }
        float cx, cy;
        switch (ev.type) {
        case SDL_WINDOWEVENT:
            presenter.windowEvent(ev.window, eng);
            switch (ev.window.event) {
            // (HIDDEN is left out: a window is hidden and shown once while it is being made.)
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised = true;
                updateSuspended();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimised = false;
                updateSuspended();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                unfocused = true;
                // Nothing stays pressed in a window the player has left, also when kept running.
                cancelTouches();
                updateSuspended();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                unfocused = false;
                updateSuspended();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                running = false;
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            minimised = true;
            updateSuspended();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            minimised = false;
            updateSuspended();
            break;
        case SDL_APP_TERMINATING:
            running = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(ev.key, ev.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || suspended)
                break;
            // A press on the bars goes nowhere.
            if (!toContent(float(ev.button.x), float(ev.button.y), cx, cy)) break;
            mouseDown = true;
            deliver(Phase::Began, 0, cx, cy);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            toContent(float(ev.motion.x), float(ev.motion.y), cx, cy);
            deliver(Phase::Moved, 0, cx, cy);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown)
                break;
            toContent(float(ev.button.x), float(ev.button.y), cx, cy);
            mouseDown = false;
            deliver(Phase::Ended, 0, cx, cy);
            break;
        case SDL_MOUSEWHEEL: {
            // Unless the game took it, the wheel scrolls the list under the pointer.
            if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0 || suspended) break;
            pointerInContent(cx, cy);
            int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            keys::scrollList(eng, cx, cy, float(steps), false);
            break;
        }
        case SDL_FINGERDOWN: {
            if (suspended) break;
            int id = 1;
            while (pointers.count(id))
                ++id;
            if (!fingerInContent(ev.tfinger, cx, cy)) break;
            fingers[ev.tfinger.fingerId] = id;
            deliver(Phase::Began, id, cx, cy);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers.find(ev.tfinger.fingerId);
            if (it == fingers.end()) break;
            int id = it->second;
            if (ev.type == SDL_FINGERUP) fingers.erase(it);
            fingerInContent(ev.tfinger, cx, cy);
            deliver(ev.type == SDL_FINGERUP ? Phase::Ended : Phase::Moved, id, cx, cy);
            break;
        }
        default:
            break;
        }
    }
};

} // namespace

int runWindowLoop(Engine& eng, const WindowConfig& cfg, const WindowHooks& hooks) {
    Loop loop(eng, cfg, hooks);
    return loop.run();
}

int runWindowLoop(DriverHost& host, WindowConfig cfg, WindowHooks hooks) {
    if (!hooks.onSuspend) hooks.onSuspend = [&host] { host.suspend(); };
    if (!hooks.onResume) hooks.onResume = [&host] { host.resume(); };
    if (!hooks.onExit) hooks.onExit = [&host] { host.quit(); };
    const EngineConfig& ec = host.engine().config();
    if (cfg.displayW == WindowConfig{}.displayW && cfg.displayH == WindowConfig{}.displayH) {
        cfg.displayW = ec.displayW;
        cfg.displayH = ec.displayH;
    }
    if (cfg.assetRoot.empty()) cfg.assetRoot = ec.assetRoot;
    return runWindowLoop(host.engine(), cfg, hooks);
}

ScriptWindow::~ScriptWindow() {
    close();
}

bool ScriptWindow::open(Engine& eng, const WindowConfig& cfg) {
    close();
    if (!openGameWindow(cfg, win_, ren_)) return false;
    presenter_ = std::make_unique<WindowPresenter>();
    attach(&eng);
    return true;
}

void ScriptWindow::attach(Engine* eng) {
    if (eng_) {
        presenter_->detach();
        Renderer::attach(*eng_, nullptr);
    }
    eng_ = win_ ? eng : nullptr;
    if (eng_) {
        presenter_->start(win_, ren_, *eng_);
        eng_->invalidateFrame();
    }
}

bool ScriptWindow::pump() {
    if (!win_) return false;
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT || ev.type == SDL_APP_TERMINATING ||
            (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
        else if (ev.type == SDL_WINDOWEVENT && eng_)
            presenter_->windowEvent(ev.window, *eng_);
    }
    return open;
}

void ScriptWindow::frame() {
    if (eng_) presenter_->frame(*eng_);
}

void ScriptWindow::present() {
    if (eng_) presenter_->shown(*eng_);
}

bool ScriptWindow::shot(const std::string& file, int w, int h) {
    if (!eng_) return false;
    presenter_->prepare(*eng_);
    eng_->render();
    // The renderer's own pixels, before they are shown, for where the window system cannot be asked.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(ren_, &ow, &oh);
    SDL_Surface* back =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, ow), std::max(1, oh), 32, SDL_PIXELFORMAT_ARGB8888);
    if (back &&
        SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ARGB8888, back->pixels, back->pitch) != 0) {
        SDL_FreeSurface(back);
        back = nullptr;
    }
    presenter_->shown(*eng_);
    SDL_Surface* seen = presenter_->readWindow(win_);
    if (!seen) {
        static bool said = false;
        if (!said)
            SDL_Log("The window system cannot be asked what the window shows: shots are the renderer's");
        said = true;
        std::swap(seen, back);
    }
    if (back) SDL_FreeSurface(back);
    if (!seen) return false;
    // The content without the bars, at the display's size.
    const SDL_Rect v = contentViewport(seen->w, seen->h, eng_->config().displayW, eng_->config().displayH);
    SDL_Surface* out = seen;
    if (v.x != 0 || v.y != 0 || seen->w != w || seen->h != h) {
        out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(seen, SDL_BLENDMODE_NONE);
        if (out) SDL_BlitScaled(seen, &v, out, nullptr);
    }
    const bool ok = out && IMG_SavePNG(out, file.c_str()) == 0;
    if (out != seen && out) SDL_FreeSurface(out);
    SDL_FreeSurface(seen);
    return ok;
}

void ScriptWindow::close() {
    if (!win_) return;
    attach(nullptr);
    presenter_.reset();
    closeGameWindow(win_, ren_);
}

} // namespace hl
