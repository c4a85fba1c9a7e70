// The player's own ways to play: shape cues beside the colours that carry a meaning, and calmer
// motion. Both live in the save store under keys of their own, which a new game keeps as it keeps
// the sound choice; the command line sets them and they are remembered.
#pragma once

#include <optional>
#include <string>

namespace hl {

struct Game;
class Settings;

struct Preferences {
    bool shapeCues = false;    // symbols and faces beside the colour cues
    bool reduceMotion = false; // fades in place of shakes, tilts, spins and flashing
};

inline constexpr const char* kCuesKey = "cues";                 // "shapes" or "colour"
inline constexpr const char* kReduceMotionKey = "reduceMotion"; // 0 or 1

// The choices stored in the save store (absent or unknown values: today's game).
Preferences storedPreferences(const Settings& st);

// Start-up: the stored choices, then the command line's (where it gives one), which are remembered
// when they differ.
void settlePreferences(Game& g, std::optional<bool> shapeCues, std::optional<bool> reduceMotion);

// Writes both choices as they are now (after a new game's fresh store, or a key's toggle). The
// write's filler is drawn from a generator of its own, so the game's shared random sequence (and
// with it the day) is the same whichever way the player plays.
void rememberPreferences(Game& g);

// A scene that draws cues answers a change of the choices at once (it inherits this as well).
struct PreferencesListener {
    virtual ~PreferencesListener() = default;
    virtual void preferencesChanged() = 0;
};

// The keys' toggles: flip the choice, remember it, and tell the scene on screen to redraw its cues.
void toggleShapeCues(Game& g);
void toggleReduceMotion(Game& g);

} // namespace hl
