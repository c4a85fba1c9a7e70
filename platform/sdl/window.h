// The desktop window: one SDL window and renderer, input as touches, a 30 fps loop that drives the
// engine's clock in real time.
#pragma once

#include "platform/core/engine.h"
#include "platform/sdl/present.h"

#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace hl {

class DriverHost;
class FastForward;
namespace pad {
class Controllers;
class Focus;
} // namespace pad

struct WindowConfig {
    int displayW = 640, displayH = 1136; // the emulated display; the window keeps its shape
    int windowW = 0, windowH = 0;        // 0: the largest size of that shape that fits the monitor
    bool fullscreen = false;             // desktop fullscreen (F11 or Alt+Enter toggles)
    // Losing the focus (another window in front) suspends the game as leaving an app does; this
    // turns that rule off. Minimising always suspends.
    bool keepRunning = false;
    std::string title = "Hoistling";
    std::string iconPath;  // a PNG; empty: the icon made from the art under assetRoot
    std::string assetRoot; // for the icon
    // Held F or the on-screen control speeds the engine clock (and keeps the wall clock's gain).
    FastForward* fastForward = nullptr;
    bool keyHint = true; // a short "F1: keys" notice at the start
    // The SDL render driver to draw with ("opengl", "software"); empty: the one SDL picks. A driver
    // that cannot be made is an error, not a fallback.
    std::string renderer;
};

// A window event the game acts on, in the terms of the driver's commands that do the same. It
// follows the window's own rules: the left button and the first finger touch, not while suspended;
// desktop shortcuts (with Alt, Ctrl or the logo key), fullscreen, screenshots and the key card stay
// the window's. Points are the window's stretched over the content, as a recording writes them.
struct WindowInput {
    enum class Kind { Press, Move, Release, Wheel, Key, Cancel };
    Kind kind = Kind::Cancel;
    float x = 0, y = 0;  // Press, Move, Release, Wheel: in content points
    int steps = 0;       // Wheel: negative up, as the driver's wheel takes it
    std::string key;     // Key: its name, as the driver's keydown takes it
    bool down = false;   // Key: held, else let go
    bool repeat = false; // Key: the keyboard's auto-repeat
};

struct WindowHooks {
    std::function<void()> onSuspend, onResume, onExit;
    // Hears every input the game acts on, first; true when it took it. A wheel it leaves scrolls
    // the list under the pointer.
    std::function<bool(const WindowInput&)> onInput;
    // Controller events (devices, buttons, axes) go to these before anything else.
    pad::Controllers* controllers = nullptr;
    std::function<pad::Focus&()> padFocus;
    // The window's title, asked once a frame (unset: the config's, always).
    std::function<std::string()> title;
    // Once a frame before the engine steps (network replies, notifications).
    std::function<void()> perFrame;
    // Speed of the engine clock against real time when no FastForward is given; unset = 1.
    std::function<double()> speed;
    // When set, each frame's real time (ms, a stall cut to 250) is handed to it instead of the loop
    // stepping the engine itself, also while suspended: a recorded run keeps a clock of its own.
    std::function<void(double realMs)> advance;
};

// At normal speed the window locks the engine's frames to its own ticks: a tick lands mid-way
// between two frame times, so the wake-up's jitter never gives one tick two frames and the next
// none. For a tick that would take the game clock to targetMs, how much less to step: at most a
// millisecond either way, so the clock stays within about half a frame of real time.
double framePhaseCorrection(double targetMs);

// The largest window of the display's shape that fits a monitor's usable area of usableW x
// usableH, leaving room for the frame the window manager adds.
void fittedWindowSize(int displayW, int displayH, int usableW, int usableH, int& w, int& h);

// A point of a window of winW x winH points (an output of outW x outH pixels) in eng's content
// points, through the part of the window the content fills (contentViewport); false for a point on
// the bars around it, where a touch goes nowhere.
bool contentPoint(const Engine& eng, int winW, int winH, int outW, int outH, float wx, float wy, float& cx,
                  float& cy);

// The game's window of the display's shape and its renderer (software when nothing faster is
// there), with the game's hints; false when none could be made. The window loop and the benchmarks'
// empty window both open it here, so they compare like with like.
bool openGameWindow(const WindowConfig& cfg, SDL_Window*& win, SDL_Renderer*& ren);
void closeGameWindow(SDL_Window*& win, SDL_Renderer*& ren);

// Opens the window and runs until it is closed (onExit is called, then 0 is returned). The engine
// draws into the window's renderer; touches arrive through engine.touch in content points, the
// content stretched over the window or, where its shape is far from the display's, kept in shape
// between bars (contentPoint); keys act as touches on named touchables (keyboard.h).
// Returns 1 when no window could be made.
int runWindowLoop(Engine& eng, const WindowConfig& cfg, const WindowHooks& hooks);

// The same for a driver host: lifecycle hooks left unset go to host.suspend(), resume(), quit().
int runWindowLoop(DriverHost& host, WindowConfig cfg = {}, WindowHooks hooks = {});

// The game's window for a script run without --headless: the same window, renderer and presenter
// as runWindowLoop's, but the caller drives the frames (the driver's wait runs them).
class ScriptWindow {
  public:
    ScriptWindow() = default;
    ScriptWindow(const ScriptWindow&) = delete;
    ScriptWindow& operator=(const ScriptWindow&) = delete;
    ~ScriptWindow();

    // Opens the window and hands its renderer to eng; false when no window could be made.
    bool open(Engine& eng, const WindowConfig& cfg);
    // Hands the renderer to another engine (one built afresh); nullptr takes it back.
    void attach(Engine* eng);
    // Polls the window's events; false once the player has closed it.
    bool pump();
    // Draws the engine's frame and shows it, as the play window does.
    void frame();
    // Shows what the last frame drawn painted (after a capture drew it).
    void present();
    // Draws and shows the current frame, then writes a PNG of what the window shows, scaled to
    // w x h pixels (the display's size). False when it could not be read or written.
    bool shot(const std::string& file, int w, int h);
    void close();

  private:
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    Engine* eng_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
};

} // namespace hl
