/*
 * Keeps the two choices in g.run.prefs in step with the save store. Start-up reads the store, lays
 * the command line over it and writes back only on a difference; a toggle flips the live value,
 * stores it, then tells the scene. The settings must be loaded first, since get answers nothing
 * before that.
 */
#include "game/preferences.h"

#include "game/game.h"
#include "game/settings.h"

#include <random>

namespace hl {

namespace {

bool storedFlag(const Settings& st, const char* key) {
    auto v = st.get(key);
    // The type is tested first because get<double> throws on a string; 1 and 1.0 count as set,
    // while 2 or true do not.
    return v && v->is_number() && v->get<double>() == 1;
}

void announce(Game& g) {
    // The cast gives null for a scene that is no listener, which is then skipped.
    if (auto* l = dynamic_cast<PreferencesListener*>(g.eng.scene())) l->preferencesChanged();
}

} // namespace

Preferences storedPreferences(const Settings& st) {
    Preferences p;
    auto cues = st.get(kCuesKey);
    p.shapeCues = cues && cues->is_string() && cues->get<std::string>() == "shapes";
    p.reduceMotion = storedFlag(st, kReduceMotionKey);
    return p;
}

void settlePreferences(Game& g, std::optional<bool> shapeCues, std::optional<bool> reduceMotion) {
    Preferences stored = storedPreferences(g.settings);
    Preferences& p = g.run.prefs;
    p = stored;
    if (shapeCues) p.shapeCues = *shapeCues;
    if (reduceMotion) p.reduceMotion = *reduceMotion;
    if (p.shapeCues != stored.shapeCues || p.reduceMotion != stored.reduceMotion) rememberPreferences(g);
}

void rememberPreferences(Game& g) {
    const Preferences& p = g.run.prefs;
    // Today's game writes nothing: a store without these keys plays as it always did.
    if (!p.shapeCues && !p.reduceMotion && !g.settings.get(kCuesKey) && !g.settings.get(kReduceMotionKey))
        return;
    std::minstd_rand own(static_cast<unsigned>(g.settings.document().size()) + 1u);
    // Captured by reference, so the second set continues the sequence.
    auto filler = [&own] { return static_cast<unsigned>(own()); };
    g.settings.set(kCuesKey, p.shapeCues ? "shapes" : "colour", filler);
    g.settings.set(kReduceMotionKey, p.reduceMotion ? 1 : 0, filler);
}

void toggleShapeCues(Game& g) {
    g.run.prefs.shapeCues = !g.run.prefs.shapeCues;
    rememberPreferences(g);
    g.log(g.run.prefs.shapeCues ? "Shape cues on" : "Shape cues off");
    announce(g);
}

void toggleReduceMotion(Game& g) {
    g.run.prefs.reduceMotion = !g.run.prefs.reduceMotion;
    rememberPreferences(g);
    g.log(g.run.prefs.reduceMotion ? "Calmer motion on" : "Calmer motion off");
    announce(g);
}

} // namespace hl
