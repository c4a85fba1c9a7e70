// Game controllers: SDL's game controller API, with hot-plug. The d-pad or the left stick walks a
// highlight over what can be touched (the floor bands in the day; the rows and buttons of the
// lists, panels and alerts elsewhere), A taps it (a panel's or alert's main button when nothing
// else is highlighted), B is Escape, Start the pause toggle, the shoulders page a list, and the
// right trigger held fast-forwards. The highlight only shows while a controller is in use.
//
// Sections: buttons; the highlight; the devices (the backend's: platform/sdl/controller.h).
#pragma once

#include "platform/core/engine.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class FastForward;
class RectShape;

namespace pad {

// ---- buttons -------------------------------------------------------------------------------

enum class Button { A, B, Start, Up, Down, Left, Right, LShoulder, RShoulder, RTrigger };

// "a", "b", "start", "dpup", "dpdown", "dpleft", "dpright", "lshoulder", "rshoulder", "rtrigger".
std::optional<Button> buttonNamed(const std::string& name);
std::string buttonName(Button b);

// ---- the highlight -------------------------------------------------------------------------

// What the highlight may stand on now, top to bottom then left to right: an alert's buttons while
// one is open, else the card on top, else (in the day) the floor bands unless a panel is up, else
// every visible touchable.
std::vector<std::string> walkable(Engine& eng);

class Focus {
  public:
    Focus(Engine& eng, FastForward* ff) : eng_(eng), ff_(ff) {}
    ~Focus();
    Focus(const Focus&) = delete;
    Focus& operator=(const Focus&) = delete;

    // A button pressed or let go: carried out at once.
    void button(Button b, bool down);
    // The left stick's vertical axis (-32768 up .. 32767 down): a push past the middle is a step.
    void stick(int value);
    // The mouse, a finger or a key was used: the highlight hides until the next button.
    void otherInput();
    // Once a frame: the highlight follows its target, or moves on when the target has gone.
    void refresh();

    const std::string& focused() const { return focused_; }
    bool shown() const { return inUse_; }
    bool used() const { return everUsed_; }
    // Hears every button as it is carried out (a recorded run writes it down); fromStick for a
    // step of the left stick.
    std::function<void(Button, bool down, bool fromStick)> onButton;

  private:
    void settle(const std::vector<std::string>& names);
    void step(int by);
    Engine& eng_;
    FastForward* ff_;
    std::string focused_;
    std::vector<std::string> lastSet_;
    bool inUse_ = false, everUsed_ = false;
    int stickDir_ = 0;
    bool fromStick_ = false;
    Ref<RectShape> box_;
};

// ---- the devices ---------------------------------------------------------------------------

// The controllers plugged in, as the backend has them (Backend::makeControllers), and a virtual
// one for tests and the driver's `pad` command.
class Devices {
  public:
    virtual ~Devices() = default;
    // The virtual controller, attached on first use: the button goes down or up and what it makes
    // is carried out on focus. False with the reason when there is none to be had.
    virtual bool virtualButton(Button b, bool down, Focus& focus, std::string& error) = 0;
    // Unplugs the virtual controller again, as a player pulls out a cable.
    virtual void unplugVirtual(Focus& focus) = 0;
    virtual size_t connected() const = 0;
};

} // namespace pad
} // namespace hl
