// The desktop window loop: events become touches and lifecycle calls, and the engine's clock
// follows real time at 30 frames per second, sleeping between frames.
#include "platform/sdl/window.h"

#include "platform/driver.h"
#include "platform/widgets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace hl {

namespace {

constexpr float kWheelStep = 40; // points a wheel notch scrolls a list

// The largest window of the display's shape that fits the monitor's usable area.
void fittedSize(const WindowConfig& cfg, int& w, int& h) {
    const double aspect = double(std::max(1, cfg.displayW)) / std::max(1, cfg.displayH);
    SDL_Rect usable{0, 0, cfg.displayW / 2, cfg.displayH / 2};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = {0, 0, cfg.displayW / 2, cfg.displayH / 2};
    // Leave room for the title bar and borders the window manager adds.
    const int availW = std::max(160, usable.w - 16), availH = std::max(240, usable.h - 48);
    h = availH;
    w = int(std::lround(h * aspect));
    if (w > availW) {
        w = availW;
        h = int(std::lround(w / aspect));
    }
}

struct Pointer {
    float xStart = 0, yStart = 0;
};

class Loop {
  public:
    Loop(Engine& e, const WindowConfig& c, const WindowHooks& h) : eng(e), cfg(c), hooks(h) {}

    int run() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            SDL_Log("Couldn't start the video system: %s", SDL_GetError());
            return 1;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        int w = cfg.windowW, h = cfg.windowH;
        if (w <= 0 || h <= 0) fittedSize(cfg, w, h);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        win =
            SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!win) {
            SDL_Log("Couldn't open a window: %s", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return 1;
        }
        if (!cfg.iconPath.empty()) {
            if (SDL_Surface* icon = IMG_Load(cfg.iconPath.c_str())) {
                SDL_SetWindowIcon(win, icon);
                SDL_FreeSurface(icon);
            }
        }
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
        if (!ren) {
            SDL_Log("No accelerated renderer (%s); drawing in software", SDL_GetError());
            ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!ren) {
            SDL_Log("Couldn't make a renderer: %s", SDL_GetError());
            SDL_DestroyWindow(win);
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return 1;
        }
        eng.setRenderer(ren);

        const Uint64 freq = SDL_GetPerformanceFrequency();
        const double period = double(freq) * Engine::kFrameMs / 1000.0;
        Uint64 last = SDL_GetPerformanceCounter();
        double next = double(last) + period;
        double engineMs = eng.now();
        while (running) {
            SDL_Event ev;
            if (suspended) {
                // Nothing is drawn while minimised; wait for events instead of spinning.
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
                double speed = hooks.speed ? std::max(0.0, hooks.speed()) : 1.0;
                engineMs += dtMs * speed;
                eng.step(engineMs);
                eng.render();
                SDL_RenderPresent(ren);
            }
            // Sleep until the next frame's deadline; after a long stall start counting afresh.
            const double after = double(SDL_GetPerformanceCounter());
            if (after > next + 2 * period) next = after;
            const double waitMs = (next - after) * 1000.0 / double(freq);
            if (waitMs >= 1) SDL_Delay(Uint32(waitMs));
            next += period;
        }
        if (hooks.onExit) hooks.onExit();
        eng.setRenderer(nullptr);
        SDL_DestroyRenderer(ren);
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 0;
    }

  private:
    Engine& eng;
    const WindowConfig& cfg;
    const WindowHooks& hooks;
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    bool running = true, suspended = false, mouseDown = false;
    std::map<SDL_FingerID, int> fingers; // SDL finger -> touch id (1, 2, ...)
    std::map<int, Pointer> pointers;     // touch id -> where it began

    // Window coordinates to content points; the content fills the whole window.
    void toContent(float wx, float wy, float& cx, float& cy) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(win, &w, &h);
        cx = wx * eng.contentWidth() / float(std::max(1, w));
        cy = wy * eng.contentHeight() / float(std::max(1, h));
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
    }

    void setSuspended(bool s) {
        if (cfg.keepRunning || s == suspended) return;
        suspended = s;
        if (s) {
            cancelTouches();
            if (hooks.onSuspend) hooks.onSuspend();
        } else {
            if (hooks.onResume) hooks.onResume();
        }
    }

    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                setSuspended(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                setSuspended(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                cancelTouches();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                running = false;
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setSuspended(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setSuspended(false);
            break;
        case SDL_APP_TERMINATING:
            running = false;
            break;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_F11 ||
                ((ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) &&
                 (ev.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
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
            if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            toContent(float(mx), float(my), cx, cy);
            int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            if (Node* hit = eng.hitTest(cx, cy))
                if (ScrollList* list = ScrollList::holding(hit)) list->scrollBy(kWheelStep * float(steps));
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
    return runWindowLoop(host.engine(), cfg, hooks);
}

} // namespace hl
