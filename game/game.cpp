#include "game/game.h"

#include "game/settings.h"
#include "model/catalogue.h"

#include <cmath>

namespace hl {

void Game::playSfx(const std::string& name) const {
    bool isMusic = name.compare(0, 4, "mus_") == 0;
    if ((isMusic ? rec.music : rec.sfx) != 1) return;
    if (svc.audio) svc.audio->play(name, -1, 0);
}

void startPlayClock(Game& g) {
    // Whole milliseconds since the app started, rounded down.
    g.run.startTime = std::floor(g.svc.system ? g.svc.system->millis() : g.eng.now());
}

void accountPlayTime(Game& g) {
    double span = g.run.endTime - g.run.startTime;
    // Both clocks at 0 (between tabs, from the title) add nothing; a clock read backwards neither.
    if (span > 0 && std::isfinite(span)) g.rec.timePlayed += std::floor(span / 1000);
    g.run.startTime = g.run.endTime = 0;
    writeKey(g.rec, g.settings, "timePlayed");
}

void newGame(Game& g) {
    g.settings.deleteFile();
    g.settings.load();
    writeKey(g.rec, g.settings, "sfx");
    writeKey(g.rec, g.settings, "music");
    rememberPreferences(g);
    int lobby = 1;
    if (auto v = storedValue(g.settings, "valLobby"))
        if (auto n = toNumber(*v)) lobby = static_cast<int>(std::floor(std::min(5.0, std::max(1.0, *n))));
    initUnitList(g.rec, lobby);
    loadData(g.rec, g.settings);
}

} // namespace hl
