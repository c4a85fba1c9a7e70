// The game's context: everything a scene may reach, passed to every scene's constructor.
#pragma once

#include "app/progress.h"
#include "platform/engine.h"
#include "platform/services.h"

#include <array>
#include <memory>
#include <string>

namespace hl {

class Settings;      // the save store (app/settings.h)
struct GameOptions;  // command line (app/options.h)

// Values that live for the whole run and are never saved.
struct RunValues {
    bool online = false;
    std::string fontName = "Ackbar";
    std::string fontName2 = "SuplexmentaryComicNC";
    std::string vernum = "1.1.1";
    std::string whichPlatform = "iPhone OS";
    std::string gameService = "gamecenter";
    bool loggedIntoGC = false;
    std::vector<std::pair<std::string, double>> achievements;
    bool bonuslevel = false;
    bool adAvailable = false;
    double startTime = 0, endTime = 0;
    int numBBAds = 9;
    std::array<double, 8> onSaleToday{}; // [1..7]
    int availableChannel = -1;
    int TIMERSIM_SPEED = 0;
    bool amazonBuild = false;
    // The boosters armed before a bonus day, set aside while it runs (restored when it is closed).
    std::array<int, 5> boostersBeforeBonus{};
    // The rider sheets, [1..71].
    std::array<std::shared_ptr<ImageSheet>, 72> sheet{}, sheetaway{};
};

struct Game {
    Engine& eng;
    Services& svc;
    Settings& settings;
    ProgressRecord& rec;
    RunValues& run;
    const GameOptions& opts;

    // Sound effect / music by name, only while the flags allow (scenes that keep a copy of sfx pass it).
    void playSfx(const std::string& name) const;
    void log(const std::string& line) const { eng.log(line); }
};

} // namespace hl
