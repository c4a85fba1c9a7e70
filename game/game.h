// The game's context: everything a scene may reach, passed to every scene's constructor.
#pragma once

#include "game/preferences.h"
#include "model/progress.h"
#include "model/random.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace hl {

class Settings;     // the save store (app/settings.h)
struct GameOptions; // command line (app/options.h)

// Values that live for the whole run and are never saved.
struct RunValues {
    bool online = false;
    // The message server the title asks for its ticker ("" for none).
    std::string feedUrl;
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
    // A test switch of the driver: "none", "storm", "snow" or "flood" replaces the weather each new
    // day draws (after the draw, so every other random choice stays the same); "" keeps the draw.
    std::string forcedWeather;
    // The player's ways to play (shape cues, calmer motion), from the store and the command line.
    Preferences prefs;
    // The boosters armed before a bonus day, set aside while it runs (restored when it is closed).
    std::array<int, 5> boostersBeforeBonus{};
    // The rider sheets, [1..71].
    std::array<std::shared_ptr<ImageSheet>, 72> sheet{}, sheetaway{};
    // The shared random generator, seeded once per run (--seed makes a run repeatable).
    std::mt19937 rng{1};
    // A whole number from lo to hi, both included (lo when hi < lo).
    int random(int lo, int hi) {
        if (hi <= lo) return lo;
        return drawBetween(rng, lo, hi);
    }
};

// A scene that answers the driver's scene commands ("spawn", "arrivals") inherits this as well.
struct SceneCommands {
    virtual ~SceneCommands() = default;
    // False with err set when the command is unknown to the scene or cannot be carried out.
    virtual bool sceneCommand(const std::string& name, const std::vector<std::string>& args,
                              std::string& err) = 0;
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
    int random(int lo, int hi) const { return run.random(lo, hi); }
};

// The play-time clock: set on every way into a day.
void startPlayClock(Game& g);
// Built lift, tower and upgrade scenes: timePlayed += whole seconds of (endTime - startTime), both
// clocks back to 0, timePlayed written. Nothing is added while both clocks are 0.
void accountPlayTime(Game& g);
// The new-game path up to the day: deletes the save file, reloads the empty store, writes the
// current sound choice, rebuilds the catalogue with the lobby level now stored (1) and runs
// loadData. The caller then starts the play clock and changes to the day.
void newGame(Game& g);

} // namespace hl
