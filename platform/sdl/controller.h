// Game controllers: SDL's game controller API, with hot-plug, feeding the highlight
// (platform/core/pad.h).
#pragma once

#include "platform/core/pad.h"

#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace hl::pad {

// ---- devices -------------------------------------------------------------------------------

// The controllers plugged in, opened as they come and closed as they go. The game controller
// subsystem is started with the first one made and stopped with it.
class Controllers final : public Devices {
  public:
    Controllers();
    ~Controllers() override;
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;
    bool ready() const { return ready_; }

    // Takes the controller events (device added or removed, buttons, axes); true when it did.
    bool handle(const SDL_Event& ev, Focus& focus);

    // A virtual controller (SDL's virtual joystick), for tests and the driver's `pad` command:
    // attached on first use; the button goes down or up and the events it makes are handled.
    bool virtualButton(Button b, bool down, Focus& focus, std::string& error) override;
    // Unplugs the virtual controller again, as a player pulls out a cable.
    void unplugVirtual(Focus& focus) override;
    size_t connected() const override { return open_.size(); }

  private:
    void pump(Focus& focus); // handles the controller events waiting in SDL's queue
    _SDL_Joystick* virtualJoystick() const;
    void setVirtualTrigger(bool held);
    bool ready_ = false;
    int virtualIndex_ = -1;
    std::vector<_SDL_GameController*> open_;
};

} // namespace hl::pad
