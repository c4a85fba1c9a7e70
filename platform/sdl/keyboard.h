// The desktop keyboard: which key does what. Every game key stands for a touch on a named
// touchable, delivered through the normal dispatch, so whatever covers that touchable (a card, an
// alert, an advert) takes the touch as it would under a finger.
//
// Sections: actions; the key table; choosing the target on screen; carrying an action out.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hl {

class Engine;

namespace keys {

// ---- actions -------------------------------------------------------------------------------

enum class Act {
    None,
    Tap,         // tap the touchable `target`
    Confirm,     // Enter: an alert's first button, else the open card's or panel's main button
    Dismiss,     // Escape: an alert's last button, else close a view (advert, leaderboard, help)
    Scroll,      // scroll a list by `amount` lines (+ towards the top)
    ScrollPage,  // scroll a list by `amount` pages
    FastForward, // held: the engine clock runs faster
    Fullscreen,
    Screenshot,
    Help, // show or hide the key card
};

struct KeyAction {
    Act act = Act::None;
    std::string target;   // Tap: the touchable's name
    int amount = 0;       // Scroll, ScrollPage: + up, - down
    bool repeats = false; // acts again on the keyboard's auto-repeat
};

// ---- the key table ---------------------------------------------------------------------------

// The action of a key with the modifiers held (SDL_Keymod bits). Pure: no screen involved.
KeyAction actionFor(SDL_Keycode key, uint16_t mod);

// The floor band a key stands for, by the floors' labels: B the basement (floor.1), G the ground
// floor (floor.2), 2 to 9 the upper floors (floor.3 to floor.10); "" for any other key.
std::string floorFor(SDL_Keycode key);

// One line of the key card / README per entry: the keys and what they do.
struct KeyHelp {
    const char* keys;
    const char* what;
};
const std::vector<KeyHelp>& helpLines();

// ---- choosing the target on screen ---------------------------------------------------------

// What Enter and Escape press, given the visible touchables back to front; "" for nothing.
std::string confirmTarget(const std::vector<std::string>& touchables);
std::string dismissTarget(const std::vector<std::string>& touchables);

// ---- carrying an action out ------------------------------------------------------------------

// A touch began and ended at the centre of the visible touchable `name`, as the driver's tap does.
// False when it is not on screen.
bool tapNamed(Engine& eng, const std::string& name);

// Scrolls the list under the content point (px, py), or the only list on screen, by dy points
// (+ towards the top). False when no list was chosen.
bool scrollList(Engine& eng, float px, float py, float dy, bool pages);

// Visible touchable names, back to front.
std::vector<std::string> visibleNames(Engine& eng);

// A game key's action (Tap, Confirm, Dismiss, Scroll, ScrollPage) on what is on screen now, with
// the pointer at content point (px, py); the window's keys and the driver's `keydown` both use it.
void carryOut(Engine& eng, const KeyAction& a, float px, float py);

} // namespace keys
} // namespace hl
