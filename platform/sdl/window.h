// The desktop window: one SDL window and renderer, input as touches, a 30 fps loop that drives the
// engine's clock in real time.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/window.h"
#include "platform/sdl/present.h"

#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace hl {

class DriverHost;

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
// empty window both open it here, so they compare like with like. With iconLater the icon is left
// to the caller (the play loop sets it once its first frame is shown: WindowIcon).
bool openGameWindow(const WindowConfig& cfg, SDL_Window*& win, SDL_Renderer*& ren, bool iconLater = false);
void closeGameWindow(SDL_Window*& win, SDL_Renderer*& ren);

// Opens the window and runs until it is closed (onExit is called, then 0 is returned). The engine
// draws into the window's renderer; touches arrive through engine.touch in content points, the
// content stretched over the window or, where its shape is far from the display's, kept in shape
// between bars (contentPoint); keys act as touches on named touchables (keyboard.h).
// Returns 1 when no window could be made.
int runWindowLoop(Engine& eng, const WindowConfig& cfg, const WindowHooks& hooks);

// The same for a driver host: lifecycle hooks left unset go to host.suspend(), resume(), quit().
int runWindowLoop(DriverHost& host, WindowConfig cfg = {}, WindowHooks hooks = {});

// The game's window for a script run without --headless (DrivenWindow over SDL's window, renderer
// and presenter, as runWindowLoop's).
class ScriptWindow final : public DrivenWindow {
  public:
    ScriptWindow() = default;
    ScriptWindow(const ScriptWindow&) = delete;
    ScriptWindow& operator=(const ScriptWindow&) = delete;
    ~ScriptWindow() override;

    bool open(Engine& eng, const WindowConfig& cfg) override;
    void attach(Engine* eng) override;
    bool pump() override;
    void frame() override;
    // Shows what the last frame drawn painted (after a capture drew it).
    void present();
    bool shot(const std::string& file, int w, int h) override;
    void close();

  private:
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    Engine* eng_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
};

} // namespace hl
