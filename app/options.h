// The game's command line: the driver's options and the desktop player's own.
#pragma once

#include "platform/core/services.h"

#include <optional>
#include <string>
#include <vector>

namespace hl {

struct GameOptions {
    bool headless = false;
    std::string script;                  // --script FILE
    std::string dataDir, tempDir;        // --data-dir, --temp-dir (empty: defaults)
    std::string assets;                  // --assets DIR (empty: assets/ beside the executable)
    std::string platform = "iPhone OS";  // --platform
    std::string model = "Desktop";       // --model
    int displayW = 640, displayH = 1136; // --display WxH
    std::string date;                    // --date YYYY-MM-DDTHH:MM:SS (empty: headless default or now)
    std::optional<unsigned> seed;        // --seed N
    std::optional<bool> online;          // --online / --offline (unset: probe)
    std::string probe;                   // --probe HOST:PORT
    std::string feedUrl;                 // --feed-url URL
    bool otherAudio = false;             // --other-audio
    std::string launchNotification;      // --launch-notification TEXT
    bool refuseSignin = false;           // --refuse-signin
    bool amazonBuild = false;            // --amazon-build (or the build flag)
    std::string scene;                   // --scene NAME
    // desktop
    bool fullscreen = false;         // --fullscreen
    int windowW = 0, windowH = 0;    // --window WxH
    bool mute = false;               // --mute
    bool keepRunning = false;        // --keep-running
    bool fastForwardControl = false; // --fast-forward-control (always shown in a window)
    bool virtualClock = false;       // --virtual-clock (a script in a window keeps the driver's time)
    std::string renderer;            // --renderer software|opengl (empty: SDL's choice)
    std::string writeIcons;          // --write-icons DIR
    // ways to play (unset: as the save store remembers)
    std::optional<bool> shapeCues;    // --cues shapes|colour
    std::optional<bool> reduceMotion; // --reduce-motion / --full-motion
    std::string record;               // --record FILE: write the run as a driver script
    std::vector<std::string> given;   // the options given on the command line, by name ("--seed")
};

// Parses argv. On --help or --version prints and sets *exitCode 0; on an unknown or malformed
// option prints a clear error and sets *exitCode 2. Returns nullopt in both cases.
std::optional<GameOptions> parseOptions(int argc, char** argv, int* exitCode);

// A local date and time as YYYY-MM-DDTHH:MM:SS, every field in its range (days by month, leap years
// counted, years from 1970); nothing when it is not one. The one reading of --date, of a recorded
// run's date and of the clock start-up sets.
std::optional<LocalDate> parseDate(const std::string& s);

// The probe's target HOST:PORT (a port 1 to 65535); nothing when malformed.
struct HostPort {
    std::string host;
    int port = 0;
};
std::optional<HostPort> parseHostPort(const std::string& s);

// One of a run's deciding options, as a recorded run's `options` line gives it: "date", "seed",
// "display", "platform", "offline", "online". An option the command line gave is left as it is.
// False with *error set when the key is unknown or the value malformed.
bool applyRunOption(GameOptions& o, const std::string& key, const std::string& value, std::string* error);

// The `options` line that gives this run's deciding options back (values with spaces quoted).
std::string runOptionsLine(const GameOptions& o);

} // namespace hl
