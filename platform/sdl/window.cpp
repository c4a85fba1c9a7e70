// The desktop window loop: events become touches, keys and lifecycle calls, and the engine's clock
// follows real time (faster while fast-forward is held) at 30 frames per second, sleeping between
// frames.
#include "platform/sdl/window.h"

#include "platform/driver.h"
#include "platform/renderer.h"
#include "platform/sdl/desktop_ui.h"
#include "platform/sdl/fast_forward.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/present.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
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

void setWindowIcon(SDL_Window* win, const WindowConfig& cfg) {
    SDL_Surface* icon = nullptr;
    if (!cfg.iconPath.empty()) icon = IMG_Load(cfg.iconPath.c_str());
    if (!icon) icon = loadAppIcon(cfg.assetRoot); // the largest art; the window system scales it
    if (!icon) {
        SDL_Log("No window icon: its art is missing under %s", cfg.assetRoot.c_str());
        return;
    }
    SDL_SetWindowIcon(win, icon);
    SDL_FreeSurface(icon);
}

} // namespace

bool openGameWindow(const WindowConfig& cfg, SDL_Window*& win, SDL_Renderer*& ren) {
    win = nullptr;
    ren = nullptr;
    // Mesa's software GL fans each flush out to a thread per core; the game's frames repaint only
    // what changed, so beyond two threads the hand-offs cost more than they save. A value the user
    // set is kept.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    setenv("LP_NUM_THREADS", std::to_string(std::min(2u, cores)).c_str(), 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("Couldn't start the video system: %s", SDL_GetError());
        return false;
    }
    // Art is scaled smoothly; texts are drawn at the window's own pixel size, so both stay crisp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A fullscreen window that loses the focus stays put; the focus rule suspends the game.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The game draws only plain and tinted copies, fills and triangles, which OpenGL's fixed pipeline
    // does as well as SDL's own shaders; without them no shader compiler is started, which on Mesa's
    // software GL is some 5 MB that stays resident. A value set in the environment wins.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    // The software renderer draws into the window's own surface. Left to itself SDL shows that
    // surface through an OpenGL texture, uploading and drawing all of it for every update; shown
    // directly, an update of a few rectangles sends only those to the window system.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    win = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        SDL_Log("Couldn't open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_SetWindowMinimumSize(win, 160, 160);
    setWindowIcon(win, cfg);
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    if (!ren) {
        SDL_Log("No accelerated renderer (%s); drawing in software", SDL_GetError());
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!ren) {
        SDL_Log("Couldn't make a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(win);
        win = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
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
        if (!openGameWindow(cfg, win, ren)) return 1;
        eng.setRenderer(ren);
        if (presenter.attach(win, ren) && eng.frameRenderer()) {
            eng.frameRenderer()->setPreserved(true);
            // The rasteriser keeps 64 KB for each change of state until it starts its next scene:
            // a frame with many is handed over and drawn in parts of 48, some 3 MB each.
            eng.frameRenderer()->setStateBudget(48, [this] { presenter.finish(); });
        }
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
            if (!suspended) {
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
                if (cfg.fastForward) cfg.fastForward->update();
            }
            // A window left visible behind another one still shows the frozen frame. A frame that
            // would look as the last one did is not drawn again.
            if (!minimised && eng.frameChanged()) {
                eng.render();
                if (presenter.partial() && eng.frameRenderer()) {
                    presenter.present(eng.frameRenderer()->damage());
                    if (presenter.swapped()) eng.frameRenderer()->invalidate();
                    // Now and then all of it, in case the window system lost what it showed.
                    if (++sinceRefresh >= kRefreshFrames) {
                        presenter.refresh();
                        sinceRefresh = 0;
                    }
                } else {
                    SDL_RenderPresent(ren);
                }
            }
            // Sleep until the next frame's deadline; after a long stall start counting afresh.
            const double after = double(SDL_GetPerformanceCounter());
            if (after > next + 2 * period) next = after;
            const double waitMs = (next - after) * 1000.0 / double(freq);
            if (waitMs >= 1) SDL_Delay(Uint32(waitMs));
            next += period;
        }
        if (hooks.onExit) hooks.onExit();
        ui.closeHelp();
        presenter.detach();
        eng.setRenderer(nullptr);
        closeGameWindow(win, ren);
        return 0;
    }

  private:
    Engine& eng;
    const WindowConfig& cfg;
    const WindowHooks& hooks;
    DesktopUi ui;
    WindowPresenter presenter;
    static constexpr int kRefreshFrames = 60;
    static constexpr int kSettleFrames = 15; // half a second of whole frames after a size change
    int sinceRefresh = 0;
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    bool running = true, suspended = false, mouseDown = false;
    bool minimised = false, unfocused = false;
    std::map<SDL_FingerID, int> fingers; // SDL finger -> touch id (1, 2, ...)
    std::map<int, Pointer> pointers;     // touch id -> where it began

    // Window coordinates to content points; the content fills the whole window.
    void toContent(float wx, float wy, float& cx, float& cy) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(win, &w, &h);
        cx = wx * eng.contentWidth() / float(std::max(1, w));
        cy = wy * eng.contentHeight() / float(std::max(1, h));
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
        if (presenter.partial() && eng.frameRenderer()) presenter.present(eng.frameRenderer()->damage());
        if (path.empty()) {
            eng.log("Couldn't save a screenshot in " + dir + ": " + SDL_GetError());
            ui.toast("Couldn't save the screenshot");
            return;
        }
        eng.log("Screenshot saved to " + path);
        ui.toast("Screenshot saved to " + shortPath(path));
    }

    void key(const SDL_KeyboardEvent& k, bool down) {
        const keys::KeyAction a = keys::actionFor(k.keysym.sym, k.keysym.mod);
        if (a.act == keys::Act::FastForward) {
            if (cfg.fastForward && !k.repeat) cfg.fastForward->setKeyHeld(down);
            return;
        }
        if (!down || (k.repeat && !a.repeats)) return;
        // Keys that only the desktop has work while suspended too; game keys wait for the focus.
        switch (a.act) {
        case keys::Act::Fullscreen:
            toggleFullscreen();
            return;
        case keys::Act::Screenshot:
            screenshot();
            return;
        case keys::Act::Help:
            ui.toggleHelp();
            return;
        default:
            break;
        }
        if (suspended) return;
        if (ui.helpOpen() && (a.act == keys::Act::Confirm || a.act == keys::Act::Dismiss)) {
            ui.closeHelp();
            return;
        }
        float cx = 0, cy = 0;
        switch (a.act) {
        case keys::Act::Tap:
            keys::tapNamed(eng, a.target);
            break;
        case keys::Act::Confirm: {
            std::string t = keys::confirmTarget(keys::visibleNames(eng));
            if (!t.empty()) keys::tapNamed(eng, t);
            break;
        }
        case keys::Act::Dismiss: {
            std::string t = keys::dismissTarget(keys::visibleNames(eng));
            if (!t.empty()) keys::tapNamed(eng, t);
            break;
        }
        case keys::Act::Scroll:
        case keys::Act::ScrollPage:
            pointerInContent(cx, cy);
            keys::scrollList(eng, cx, cy, float(a.amount), a.act == keys::Act::ScrollPage);
            break;
        default:
            break;
        }
    }

    void handle(const SDL_Event& ev) {
        if (ev.type == SDL_QUIT) {
            running = false;
            return;
        }
        if (hooks.onEvent && hooks.onEvent(ev)) return;
        float cx, cy;
        switch (ev.type) {
        case SDL_WINDOWEVENT:
            eng.invalidateFrame(); // exposed, resized, shown: draw it afresh
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_EXPOSED:
                presenter.hold(kSettleFrames);
                break;
            // (HIDDEN is left out: a window is hidden and shown once while it is being made.)
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised = true;
                updateSuspended();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                presenter.hold(kSettleFrames);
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
            toContent(float(ev.button.x), float(ev.button.y), cx, cy);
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
            fingers[ev.tfinger.fingerId] = id;
            deliver(Phase::Began, id, ev.tfinger.x * eng.contentWidth(), ev.tfinger.y * eng.contentHeight());
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers.find(ev.tfinger.fingerId);
            if (it == fingers.end()) break;
            int id = it->second;
            if (ev.type == SDL_FINGERUP) fingers.erase(it);
            deliver(ev.type == SDL_FINGERUP ? Phase::Ended : Phase::Moved, id,
                    ev.tfinger.x * eng.contentWidth(), ev.tfinger.y * eng.contentHeight());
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

bool ScriptWindow::open(Engine& eng, const WindowConfig& cfg) {
    close();
    if (!openGameWindow(cfg, win_, ren_)) return false;
    attach(&eng);
    return true;
}

void ScriptWindow::attach(Engine* eng) {
    if (eng_) eng_->setRenderer(nullptr);
    eng_ = win_ ? eng : nullptr;
    if (eng_) {
        eng_->setRenderer(ren_);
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
            eng_->invalidateFrame(); // exposed, resized: draw it afresh
    }
    return open;
}

void ScriptWindow::present() {
    if (ren_) SDL_RenderPresent(ren_);
}

void ScriptWindow::close() {
    if (!win_) return;
    attach(nullptr);
    closeGameWindow(win_, ren_);
}

} // namespace hl
