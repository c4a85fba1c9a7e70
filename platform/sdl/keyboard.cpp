// The desktop keyboard: the key table by SDL's keycodes.
#include "platform/sdl/keyboard.h"

#include <SDL_keyboard.h>

namespace hl::keys {

int keyNamed(const std::string& name) {
    return SDL_GetKeyFromName(name.c_str());
}

std::string keyName(int key) {
    return SDL_GetKeyName(key);
}

std::string canonicalKeyName(const std::string& name) {
    const int key = keyNamed(name);
    return key ? keyName(key) : std::string();
}

// A name SDL does not know gives key 0, which no case in actionFor matches, so the result is a
// KeyAction left at its defaults.
KeyAction actionNamed(const std::string& name) {
    return actionFor(keyNamed(name), 0);
}

std::string floorFor(SDL_Keycode key) {
    if (key == SDLK_b) return "floor.1";
    if (key == SDLK_g) return "floor.2";
    // The keycodes of 2 to 9 run in sequence, and the offset of 3 makes room for B and G: the 5
    // key gives 5 - 2 + 3, so floor.6. The keys 0 and 1 stand for no floor.
    if (key >= SDLK_2 && key <= SDLK_9) return "floor." + std::to_string(key - SDLK_2 + 3);
    if (key >= SDLK_KP_2 && key <= SDLK_KP_9) return "floor." + std::to_string(key - SDLK_KP_2 + 3);
    return "";
}

KeyAction actionFor(SDL_Keycode key, uint16_t mod) {
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrlOrGui = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    KeyAction a;
    // These keys are matched before the modifiers are looked at, so they work with any held:
    // Ctrl+Enter still confirms, and Alt+Enter switches fullscreen.
    switch (key) {
    case SDLK_F11:
        a.act = Act::Fullscreen;
        return a;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        a.act = alt ? Act::Fullscreen : Act::Confirm;
        return a;
    case SDLK_F12:
        a.act = Act::Screenshot;
        return a;
    default:
        break;
    }
    // Shortcuts of the desktop (Ctrl+Q, Alt+Tab, ...) are not game keys.
    if (alt || ctrlOrGui) return a;
    // Shift is not among the modifiers turned away above, so a shifted key acts like the plain
    // one.
    switch (key) {
    case SDLK_ESCAPE:
        a.act = Act::Dismiss;
        return a;
    case SDLK_SPACE:
        a.act = Act::Tap;
        a.target = "statbar";
        return a;
    case SDLK_UP:
        a = {Act::Scroll, "", 1, true};
        return a;
    case SDLK_DOWN:
        a = {Act::Scroll, "", -1, true};
        return a;
    case SDLK_PAGEUP:
        a = {Act::ScrollPage, "", 1, true};
        return a;
    case SDLK_PAGEDOWN:
        a = {Act::ScrollPage, "", -1, true};
        return a;
    case SDLK_f:
        a.act = Act::FastForward;
        return a;
    case SDLK_F1:
    case SDLK_h:
        a.act = Act::Help;
        return a;
    default:
        break;
    }
    // A key that names no floor either leaves the action as it was default-constructed.
    std::string floor = floorFor(key);
    if (!floor.empty()) {
        a.act = Act::Tap;
        a.target = floor;
    }
    return a;
}

bool carryOut(KeyContext& c, SDL_Keycode key, uint16_t mod, bool down, bool repeat) {
    return carryOut(c, actionFor(key, mod), down, repeat);
}

} // namespace hl::keys
