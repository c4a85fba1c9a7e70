/*
 * Turns SDL game controller events into button and stick calls on a Focus. Real and virtual
 * controllers share one path: virtualButton sets state on an SDL virtual joystick, then pump takes
 * the resulting events from SDL's queue and passes them to handle. The open_ list is filled and
 * emptied by handle as devices come and go, and the virtual joystick is looked up there, so its
 * arrival must be pumped before it can be used.
 */
#include "platform/sdl/controller.h"

#include "platform/core/fast_forward.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace hl::pad {

namespace {

constexpr int kTriggerHeld = 12000; // the right trigger fast-forwards past this

// Buttons without a counterpart give nullopt, and handle then consumes the event without telling
// the focus.
std::optional<Button> fromSdl(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return Button::A;
    case SDL_CONTROLLER_BUTTON_B:
        return Button::B;
    case SDL_CONTROLLER_BUTTON_START:
        return Button::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Button::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Button::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Button::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Button::Right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Button::LShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Button::RShoulder;
    default:
        return std::nullopt;
    }
}

// The reverse of fromSdl, with -1 for the trigger so that virtualButton moves an axis instead.
int toSdl(Button b) {
    switch (b) {
    case Button::A:
        return SDL_CONTROLLER_BUTTON_A;
    case Button::B:
        return SDL_CONTROLLER_BUTTON_B;
    case Button::Start:
        return SDL_CONTROLLER_BUTTON_START;
    case Button::Up:
        return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case Button::Down:
        return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case Button::Left:
        return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case Button::Right:
        return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case Button::LShoulder:
        return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case Button::RShoulder:
        return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case Button::RTrigger:
        return -1; // an axis
    }
    return -1;
}
} // namespace

Controllers::Controllers() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) SDL_Log("No game controllers: %s", SDL_GetError());
}

Controllers::~Controllers() {
    // Controllers are closed and the virtual one detached while the subsystem is still running.
    for (SDL_GameController* c : open_)
        SDL_GameControllerClose(c);
    if (virtualIndex_ >= 0) SDL_JoystickDetachVirtual(virtualIndex_);
    // SDL counts subsystem starts, so only a start that succeeded is given back.
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Controllers::handle(const SDL_Event& ev, Focus& focus) {
    switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an arrival, which is a device index; for a removal it is an instance ID, hence the
        // different lookup below.
        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
            open_.push_back(c);
            SDL_Log("Game controller connected: %s", SDL_GameControllerName(c));
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == ev.cdevice.which;
        });
        if (it != open_.end()) {
            SDL_GameControllerClose(*it);
            open_.erase(it);
        }
        // Nothing stays held on a controller that is gone.
        focus.button(Button::RTrigger, false);
        // The focus hears of other input only once the last controller has gone.
        if (open_.empty()) focus.otherInput();
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto b = fromSdl(ev.cbutton.button)) focus.button(*b, ev.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) focus.stick(ev.caxis.value);
        // Sent on each movement of the trigger, not only on crossing the threshold: 12000 counts
        // as released, 12001 as held.
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            focus.button(Button::RTrigger, ev.caxis.value > kTriggerHeld);
        return true;
    default:
        return false;
    }
}

bool Controllers::virtualButton(Button b, bool down, Focus& focus, std::string& error) {
    if (!ready_) {
        error = "pad: no game controller support";
        return false;
    }
    if (virtualIndex_ < 0) {
        virtualIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                  SDL_CONTROLLER_BUTTON_MAX, 0);
        if (virtualIndex_ < 0) {
            error = std::string("pad: no virtual controller: ") + SDL_GetError();
            return false;
        }
        // Its arrival is handled as a plugged-in controller's.
        SDL_GameControllerUpdate();
        // This puts the new device into open_; without it virtualJoystick finds nothing and the
        // trigger call below does nothing.
        pump(focus);
        // A trigger at rest is at the low end of its axis.
        setVirtualTrigger(false);
    }
    SDL_Joystick* js = virtualJoystick();
    if (!js) {
        error = "pad: the virtual controller did not open";
        return false;
    }
    const int sdl = toSdl(b);
    // Zero is a real button (SDL's A), so only negative values mean the trigger.
    if (sdl >= 0)
        SDL_JoystickSetVirtualButton(js, sdl, down ? 1 : 0);
    else
        setVirtualTrigger(down);
    // The state set above becomes events during this update, so it has to come before the pump.
    SDL_GameControllerUpdate();
    pump(focus);
    return true;
}

SDL_Joystick* Controllers::virtualJoystick() const {
    if (virtualIndex_ < 0) return nullptr;
    // The device index is turned into an instance ID, since that is what an opened controller can
    // be compared by.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(virtualIndex_);
    for (SDL_GameController* c : open_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id)
            return SDL_GameControllerGetJoystick(c);
    return nullptr;
}

void Controllers::setVirtualTrigger(bool held) {
    if (SDL_Joystick* js = virtualJoystick())
        SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                   held ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
}

void Controllers::unplugVirtual(Focus& focus) {
    if (virtualIndex_ < 0) return;
    SDL_JoystickDetachVirtual(virtualIndex_);
    // Cleared so that the next virtualButton attaches a new controller; the pump below lets handle
    // close the old one.
    virtualIndex_ = -1;
    SDL_GameControllerUpdate();
    pump(focus);
}

void Controllers::pump(Focus& focus) {
    SDL_PumpEvents();
    SDL_Event ev;
    // Only the controller range of event types is taken, so keyboard, mouse and window events stay
    // queued for the main loop.
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) > 0)
        handle(ev, focus);
}

} // namespace hl::pad
