// The window the game plays in, in the core's terms: what it is opened with, the inputs it hands
// the game (as the driver's commands that do the same), the hooks the game gives its loop, and a
// window a script drives frame by frame. The backend opens and runs it (Backend::runWindow,
// Backend::makeScriptWindow): SDL's window on the desktop, the canvas in a page.
#pragma once

#include <functional>
#include <string>

namespace hl {

class Engine;
class FastForward;
namespace pad {
class Devices;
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
    // The render driver to draw with ("opengl", "software"); empty: the one the backend picks. A
    // driver that cannot be made is an error, not a fallback.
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
    // Controller events (devices, buttons, axes) go to these before anything else (the devices
    // the same backend made: Backend::makeControllers); asked at each event, null while none are open.
    std::function<pad::Devices*()> controllers;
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
    // Once, right after the first frame is shown: what that frame does not need starts here (the
    // sound device, the controllers), so it does not hold the first frame back.
    std::function<void()> firstFrameShown;
};

// The game's window for a script run without --headless: the same window, renderer and presenter
// as the play loop's, but the caller drives the frames (the driver's wait runs them).
class DrivenWindow {
  public:
    virtual ~DrivenWindow() = default;
    // Opens the window and hands its canvas to eng; false when no window could be made.
    virtual bool open(Engine& eng, const WindowConfig& cfg) = 0;
    // Hands the canvas to another engine (one built afresh); nullptr takes it back.
    virtual void attach(Engine* eng) = 0;
    // Takes the window's events; false once the player has closed it.
    virtual bool pump() = 0;
    // Draws the engine's frame and shows it, as the play window does.
    virtual void frame() = 0;
    // Draws and shows the current frame, then writes a PNG of what the window shows, scaled to
    // w x h pixels (the display's size). False when it could not be read or written.
    virtual bool shot(const std::string& file, int w, int h) = 0;
};

} // namespace hl
