// The device's clock and the loop that moves it: what the game reads as the device's time (the
// wall clock, the play time) and how the engine is stepped under it. Virtual, only the driver's
// waits and a recorded window's frames move it (in whole milliseconds, so a span lands on the same
// clock values however it is cut); or real, the steady clock plus what fast-forward has gained.
#pragma once

#include <chrono>
#include <functional>

namespace hl {

class DrivenWindow;
class Engine;
class FastForward;

class DeviceClock {
  public:
    explicit DeviceClock(FastForward& ff) : ff_(ff) {}

    // What the clock steps: the engine, whether the game is suspended now (the device's time runs
    // on, the engine's does not), and what is delivered after each step (replies, notifications).
    void bind(Engine* eng, std::function<bool()> suspended, std::function<void()> delivered);

    // The device's time since the process started, ms. While the engine steps, it is the device
    // time of the timer or frame being run, not the end of the span: a span is cut where a
    // window's frame happened to end, or where a script's wait does, and the game's minute tick
    // reseeds the shared draw from the wall clock's whole seconds.
    double now() const;
    // The same outside a step (where a recording stamps its lines).
    double ms() const { return deviceMs_; }

    // Real time since restartReal() plus what fast-forward has gained: the wall clock of a game in
    // a window that no recording or virtual clock holds.
    double realNow() const;
    void restartReal() { realStart_ = std::chrono::steady_clock::now(); }

    // Both clocks forward by `step` ms (the engine's unless suspended), then what arrived is
    // delivered.
    void advance(double step);
    // The same for ms in steps of whole milliseconds (a frame's time or less).
    void advanceBy(double ms);
    // A recorded run in the window: the frame's real time, stepped in whole milliseconds (the rest
    // carried to the next frame).
    void advanceRecorded(double realMs);

    // A script's wait in a window: frames drawn and shown as in play, the window's events taken
    // each frame. On the virtual clock each frame is a frame's time of the driver's; else frames
    // come every 1000/30 ms of real time, each advancing the clocks by the real time it took (a
    // stall is not replayed as a burst). False when the player closed the window.
    bool waitInWindow(DrivenWindow& win, double ms, bool virtualClock);

  private:
    FastForward& ff_;
    Engine* eng_ = nullptr;
    std::function<bool()> suspended_;
    std::function<void()> delivered_;
    double deviceMs_ = 0;
    double recordCarry_ = 0; // real time not yet stepped
    std::chrono::steady_clock::time_point realStart_ = std::chrono::steady_clock::now();
    // Inside a step: the engine runs stepSpeed_ ms per device ms, and engine time t falls at device
    // time (t + stepOffset_) / stepSpeed_. Both stay the same however a stretch of play at one
    // speed is cut (whole milliseconds, so the offset is exact), so every cut reads the same times.
    bool stepping_ = false;
    double stepSpeed_ = 1, stepOffset_ = 0;
};

} // namespace hl
