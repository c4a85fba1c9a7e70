// The command line: every driver option and the desktop player's own.
#include "app/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#ifndef HOISTLING_VERSION
#define HOISTLING_VERSION "1.1.1"
#endif

namespace hl {

namespace {

struct OptionDef {
    const char* name;
    const char* arg; // nullptr: a switch
    const char* help;
};

const OptionDef kOptions[] = {
    {"--headless", nullptr, "run without a window on the virtual clock (deterministic)"},
    {"--script", "FILE", "run the scenario FILE and exit 0 when every expectation held, else 1"},
    {"--data-dir", "DIR", "documents folder (headless default: a fresh temporary folder)"},
    {"--temp-dir", "DIR", "temporary folder (headless default: a fresh temporary folder)"},
    {"--assets", "DIR", "asset root (default: assets/ beside the executable)"},
    {"--platform", "NAME", "platform name the game sees (default \"iPhone OS\")"},
    {"--model", "NAME", "device model string (default \"Desktop\")"},
    {"--display", "WxH", "pixel size of the emulated display (default 640x1136)"},
    {"--date", "YYYY-MM-DDTHH:MM:SS",
     "local date and wall clock at start (headless default 2026-06-15T10:00:00)"},
    {"--seed", "N", "seed of the shared random generator (headless default 1)"},
    {"--online", nullptr, "skip the connectivity probe: online"},
    {"--offline", nullptr, "skip the connectivity probe: offline (the headless default)"},
    {"--probe", "HOST:PORT", "target of the connectivity probe"},
    {"--feed-url", "URL", "address of the message server (headless default: none)"},
    {"--other-audio", nullptr, "act as if another app is playing music"},
    {"--launch-notification", "TEXT", "act as if launched by tapping a notification with TEXT"},
    {"--refuse-signin", nullptr, "the game service refuses sign-in"},
    {"--amazon-build", nullptr, "act as if built with the amazonBuild flag"},
    {"--scene", "NAME", "after start-up, go straight to the scene NAME"},
    {"--fullscreen", nullptr, "start in desktop fullscreen (F11 or Alt+Enter toggles)"},
    {"--window", "WxH", "window size in screen points (default: the display fitted to the monitor)"},
    {"--mute", nullptr, "play no sound at all"},
    {"--keep-running", nullptr, "keep the game running when the window loses the focus"},
    {"--fast-forward-control", nullptr, "headless: show the fast-forward control beside the status bar"},
    {"--virtual-clock", nullptr,
     "script in a window: wait moves the clock as headless does, every frame shown, no sleeping"},
    {"--renderer", "NAME", "window: draw with SDL's software or opengl renderer (default: what SDL picks)"},
    {"--write-icons", "DIR", "write the icon at the icon theme's sizes under DIR and exit"},
    {"--cues", "shapes|colour", "shapes: symbols and faces beside the colour cues (remembered)"},
    {"--reduce-motion", nullptr, "fades in place of shakes, tilts, spins and flashing (remembered)"},
    {"--full-motion", nullptr, "the game's own motion again (remembered)"},
    {"--record", "FILE", "write the run, as played in the window, as a driver script to FILE"},
    {"--help", nullptr, "print this list and exit"},
    {"--version", nullptr, "print the version and exit"},
};

void printHelp(const char* prog) {
    std::printf("Usage: %s [options]\n\nOptions:\n", prog);
    for (const auto& o : kOptions) {
        std::string left = std::string(o.name) + (o.arg ? std::string(" ") + o.arg : "");
        std::printf("  %-42s %s\n", left.c_str(), o.help);
    }
}

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    if (x > 5 || s.size() - x - 1 > 5) return false;
    w = std::atoi(s.substr(0, x).c_str());
    h = std::atoi(s.substr(x + 1).c_str());
    return w > 0 && h > 0;
}

bool digits(const std::string& s, size_t at, size_t n) {
    if (at + n > s.size()) return false;
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// YYYY-MM-DDTHH:MM:SS with every field in its range (days by month, leap years counted).
bool validDate(const std::string& s) {
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return false;
    if (!digits(s, 0, 4) || !digits(s, 5, 2) || !digits(s, 8, 2) || !digits(s, 11, 2) || !digits(s, 14, 2) ||
        !digits(s, 17, 2))
        return false;
    int y = std::atoi(s.substr(0, 4).c_str()), mo = std::atoi(s.substr(5, 2).c_str());
    int d = std::atoi(s.substr(8, 2).c_str()), h = std::atoi(s.substr(11, 2).c_str());
    int mi = std::atoi(s.substr(14, 2).c_str()), se = std::atoi(s.substr(17, 2).c_str());
    if (y < 1970 || mo < 1 || mo > 12 || h > 23 || mi > 59 || se > 59) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int dim = days[mo - 1] + (mo == 2 && leap ? 1 : 0);
    return d >= 1 && d <= dim;
}

bool parseSeed(const std::string& s, unsigned& out) {
    if (s.empty() || s.size() > 10) return false;
    unsigned long long v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + unsigned(ch - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    out = unsigned(v);
    return true;
}

bool parseProbe(const std::string& s) {
    size_t c = s.rfind(':');
    if (c == std::string::npos || c == 0 || c + 1 >= s.size()) return false;
    std::string port = s.substr(c + 1);
    if (port.size() > 5) return false;
    for (char ch : port)
        if (ch < '0' || ch > '9') return false;
    int p = std::atoi(port.c_str());
    return p > 0 && p < 65536;
}

} // namespace

bool applyRunOption(GameOptions& o, const std::string& key, const std::string& value, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "options: " + why;
        return false;
    };
    const bool offOn = key == "offline" || key == "online";
    const std::string flag = "--" + key;
    auto given = [&](const std::string& f) {
        return std::find(o.given.begin(), o.given.end(), f) != o.given.end();
    };
    const bool fromCommandLine = offOn ? given("--offline") || given("--online") : given(flag);
    if (key == "date") {
        if (!validDate(value)) return fail("date wants YYYY-MM-DDTHH:MM:SS: '" + value + "'");
        if (!fromCommandLine) o.date = value;
    } else if (key == "seed") {
        unsigned s;
        if (!parseSeed(value, s)) return fail("seed wants a whole number: '" + value + "'");
        if (!fromCommandLine) o.seed = s;
    } else if (key == "display") {
        int w, h;
        if (!parseSize(value, w, h)) return fail("display wants WxH: '" + value + "'");
        if (!fromCommandLine) o.displayW = w, o.displayH = h;
    } else if (key == "platform") {
        if (!fromCommandLine) o.platform = value;
    } else if (offOn) {
        if (!value.empty()) return fail(key + " takes no value");
        if (!fromCommandLine) o.online = key == "online";
    } else {
        return fail("unknown option '" + key + "'");
    }
    return true;
}

std::string runOptionsLine(const GameOptions& o) {
    std::string line = "options date=" + o.date;
    if (o.seed) line += " seed=" + std::to_string(*o.seed);
    line += " display=" + std::to_string(o.displayW) + "x" + std::to_string(o.displayH);
    line += " platform=\"" + o.platform + "\"";
    if (o.online) line += *o.online ? " online" : " offline";
    return line;
}

std::optional<GameOptions> parseOptions(int argc, char** argv, int* exitCode) {
    GameOptions o;
    const char* prog = argc > 0 && argv[0] ? argv[0] : "hoistling";
    auto error = [&](const std::string& msg) -> std::optional<GameOptions> {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the list of options.\n", prog, msg.c_str(), prog);
        if (exitCode) *exitCode = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // --name=value is accepted as well as --name value.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionDef* def = nullptr;
        for (const auto& d : kOptions)
            if (arg == d.name) def = &d;
        if (arg == "-h") def = &kOptions[sizeof kOptions / sizeof kOptions[0] - 2];
        if (!def) return error("unknown option '" + arg + "'");
        if (def->arg && !inlineValue) {
            if (i + 1 >= argc) return error(arg + " needs " + def->arg);
            value = argv[++i];
        } else if (!def->arg && inlineValue) {
            return error("'" + std::string(argv[i]) + "': " + arg + " takes no value");
        }
        const std::string name = def->name;
        o.given.push_back(name);
        if (name == "--help") {
            printHelp(prog);
            if (exitCode) *exitCode = 0;
            return std::nullopt;
        } else if (name == "--version") {
            std::printf("Hoistling %s\n", HOISTLING_VERSION);
            if (exitCode) *exitCode = 0;
            return std::nullopt;
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--script") {
            if (value.empty()) return error("--script needs FILE");
            o.script = value;
        } else if (name == "--data-dir") {
            if (value.empty()) return error("--data-dir needs DIR");
            o.dataDir = value;
        } else if (name == "--temp-dir") {
            if (value.empty()) return error("--temp-dir needs DIR");
            o.tempDir = value;
        } else if (name == "--assets") {
            if (value.empty()) return error("--assets needs DIR");
            o.assets = value;
        } else if (name == "--platform") {
            o.platform = value;
        } else if (name == "--model") {
            o.model = value;
        } else if (name == "--display") {
            if (!parseSize(value, o.displayW, o.displayH))
                return error("--display wants WxH, e.g. 640x1136: '" + value + "'");
        } else if (name == "--date") {
            if (!validDate(value)) return error("--date wants YYYY-MM-DDTHH:MM:SS: '" + value + "'");
            o.date = value;
        } else if (name == "--seed") {
            unsigned s;
            if (!parseSeed(value, s))
                return error("--seed wants a whole number 0 to 4294967295: '" + value + "'");
            o.seed = s;
        } else if (name == "--online") {
            o.online = true;
        } else if (name == "--offline") {
            o.online = false;
        } else if (name == "--probe") {
            if (!parseProbe(value)) return error("--probe wants HOST:PORT: '" + value + "'");
            o.probe = value;
        } else if (name == "--feed-url") {
            if (value.empty()) return error("--feed-url needs URL");
            o.feedUrl = value;
        } else if (name == "--other-audio") {
            o.otherAudio = true;
        } else if (name == "--launch-notification") {
            o.launchNotification = value;
        } else if (name == "--refuse-signin") {
            o.refuseSignin = true;
        } else if (name == "--amazon-build") {
            o.amazonBuild = true;
        } else if (name == "--scene") {
            if (value.empty()) return error("--scene needs NAME");
            o.scene = value;
        } else if (name == "--fullscreen") {
            o.fullscreen = true;
        } else if (name == "--window") {
            if (!parseSize(value, o.windowW, o.windowH))
                return error("--window wants WxH, e.g. 360x640: '" + value + "'");
        } else if (name == "--mute") {
            o.mute = true;
        } else if (name == "--keep-running") {
            o.keepRunning = true;
        } else if (name == "--fast-forward-control") {
            o.fastForwardControl = true;
        } else if (name == "--cues") {
            if (value == "shapes")
                o.shapeCues = true;
            else if (value == "colour" || value == "color")
                o.shapeCues = false;
            else
                return error("--cues wants shapes or colour: '" + value + "'");
        } else if (name == "--reduce-motion") {
            o.reduceMotion = true;
        } else if (name == "--full-motion") {
            o.reduceMotion = false;
        } else if (name == "--record") {
            if (value.empty()) return error("--record needs FILE");
            o.record = value;
        } else if (name == "--virtual-clock") {
            o.virtualClock = true;
        } else if (name == "--renderer") {
            if (value != "software" && value != "opengl")
                return error("--renderer wants software or opengl: '" + value + "'");
            o.renderer = value;
        } else if (name == "--write-icons") {
            if (value.empty()) return error("--write-icons needs DIR");
            o.writeIcons = value;
        }
    }
    // The headless run is deterministic by default.
    if (o.headless) {
        if (o.date.empty()) o.date = "2026-06-15T10:00:00";
        if (!o.seed) o.seed = 1u;
        // A loopback probe given on the command line is meant to run.
        if (!o.online && o.probe.empty()) o.online = false;
    }
#if defined(HOISTLING_AMAZON_BUILD) && HOISTLING_AMAZON_BUILD
    o.amazonBuild = true;
#endif
    if (exitCode) *exitCode = 0;
    return o;
}

} // namespace hl
