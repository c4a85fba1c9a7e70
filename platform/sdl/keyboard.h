// The desktop keyboard: which key does what (the actions and how they are carried out are
// platform/core/keys.h's).
//
// Sections: the key table; carrying a key out.
#pragma once

#include "platform/core/keys.h"

#include <SDL_keycode.h>

#include <cstdint>
#include <string>

namespace hl::keys {

// ---- the key table ---------------------------------------------------------------------------

// The action of a key with the modifiers held (SDL_Keymod bits). Pure: no screen involved.
KeyAction actionFor(SDL_Keycode key, uint16_t mod);

// The floor band a key stands for, by the floors' labels: B the basement (floor.1), G the ground
// floor (floor.2), 2 to 9 the upper floors (floor.3 to floor.10); "" for any other key.
std::string floorFor(SDL_Keycode key);

// A key by its name as the driver's keydown takes it ("G", "Return", "F1"; any case), 0 for none;
// and the name back, as the window's inputs give it.
int keyNamed(const std::string& name);
std::string keyName(int key);

// The same by name alone, for the backend record's key part: a name's canonical form ("g" gives
// "G"; "" for no key), and what the key so named does with no modifier held.
std::string canonicalKeyName(const std::string& name);
KeyAction actionNamed(const std::string& name);

// A key went down (or up) with the modifiers held; `repeat` for the keyboard's auto-repeat. True
// when it did something.
bool carryOut(KeyContext& c, SDL_Keycode key, uint16_t mod, bool down, bool repeat = false);

} // namespace hl::keys
