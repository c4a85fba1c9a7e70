// The keyboard's actions: every game key stands for a tap on a named touchable, and acts only when
// that touchable would take the tap: where something else lies over it (the report over a floor
// band, a card, an alert, an advert), the key does nothing. Which key does what is the backend's
// key table (platform/sdl/keyboard.h).
//
// Sections: actions; the key card; choosing the target on screen; carrying an action out.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hl {

class DesktopUi;
class Engine;
class FastForward;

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

// ---- the key card ------------------------------------------------------------------------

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

// Whether a tap at the centre of the visible touchable `name` would reach it: it is on screen and
// nothing that takes touches lies over it there.
bool wouldTake(Engine& eng, const std::string& name);

// A touch began and ended at the centre of the visible touchable `name`, as the driver's tap does,
// when it would take it (wouldTake); false, and nothing happens, otherwise.
bool tapNamed(Engine& eng, const std::string& name);

// Scrolls the list under the content point (px, py), or the only list on screen, by dy points
// (+ towards the top). False when no list was chosen.
bool scrollList(Engine& eng, float px, float py, float dy, bool pages);

// Visible touchable names, back to front.
std::vector<std::string> visibleNames(Engine& eng);

// Where a key's action is carried out: the window's keyboard and the driver's `key` both go through
// carryOut with one of these.
struct KeyContext {
    KeyContext(Engine& e, DesktopUi& u) : eng(e), ui(u) {}
    Engine& eng;
    DesktopUi& ui;                               // the key card
    FastForward* fastForward = nullptr;          // held F
    std::function<void()> fullscreen;            // unset: the key does nothing (no window)
    std::function<void()> screenshot;            // likewise
    std::function<void(float&, float&)> pointer; // the content point under the pointer; unset: the middle
    bool suspended = false;                      // game keys wait for the window to come back
};

// An action of a key going down (or up); `repeat` for the keyboard's auto-repeat. True when it did
// something.
bool carryOut(KeyContext& c, const KeyAction& a, bool down, bool repeat = false);

} // namespace keys
} // namespace hl
