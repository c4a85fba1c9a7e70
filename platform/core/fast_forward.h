// Fast-forward: while F is held, or the small control under the status bar is pressed, the whole
// engine clock runs three times as fast, and the wall clock the game reads runs with it. Play time
// (System::millis) keeps counting real milliseconds.
#pragma once

#include "platform/core/display.h"

#include <cstdint>

namespace hl {

class Engine;
class Group;
class Node;
class Scene;

class FastForward {
  public:
    static constexpr double kSpeed = 3;

    // showControl: put the on-screen control beside the day's status bar.
    FastForward(Engine* eng = nullptr, bool showControl = false) : eng_(eng), showControl_(showControl) {}
    void attach(Engine* eng, bool showControl);

    void setKeyHeld(bool held) { key_ = held; }
    // Focus lost or the window suspended: nothing stays held.
    void releaseAll();
    bool active() const { return key_ || touch_; }
    double speed() const { return active() ? kSpeed : 1.0; }

    // Advances the bookkeeping by realMs of device time; returns the engine milliseconds that span
    // is worth. What fast-forward adds is kept for the wall clock.
    double engineSpan(double realMs);
    // Milliseconds the wall clock has gained on real time.
    double wallGainMs() const { return gainMs_; }

    // Once a frame: keeps the control on the current day scene (made when a day scene appears,
    // left to go with it).
    void update();
    Node* control() const { return control_; }

  private:
    void build(Group& view);

    Engine* eng_ = nullptr;
    bool showControl_ = false;
    bool key_ = false, touch_ = false;
    double gainMs_ = 0;
    Ref<Node> control_;
};

} // namespace hl
