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
// Stands in only when the build does not define the version itself; --version prints it.
#define HOISTLING_VERSION "1.1.1"
#endif

namespace hl {

namespace {

// Splits at the first x and wants nothing but digits on both sides: "640x1136" has its x at index
// 3 and gives w 640, h 1136. A zero side is refused only after w and h are written, so a caller
// must drop both on false.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    // Five digits a side at most, so 99999 is the largest number atoi meets and it fits an int.
    if (x > 5 || s.size() - x - 1 > 5) return false;
    w = std::atoi(s.substr(0, x).c_str());
    h = std::atoi(s.substr(x + 1).c_str());
    return w > 0 && h > 0;
}

// True when the n characters from at are all digits. The length is checked first, so the loop
// stays inside the string.
bool digits(const std::string& s, size_t at, size_t n) {
    if (at + n > s.size()) return false;
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Reads a decimal that must fit 32 bits; out is written only on success.
bool parseSeed(const std::string& s, unsigned& out) {
    // Ten digits at most keep the sum far below the 64-bit limit, so v cannot wrap before the
    // range check.
    if (s.empty() || s.size() > 10) return false;
    unsigned long long v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + unsigned(ch - '0');
    }
    // Ten digits can still be too large: 4294967295 passes, 4294967296 is refused.
    if (v > 0xFFFFFFFFull) return false;
    out = unsigned(v);
    return true;
}

// The parse in progress: the options so far, and the exit code once --help or --version answered.
struct Parse {
    // In parseOptions these are the options being built; in applyRunOption they are a copy, so
    // what a handler wrote can still be thrown away.
    GameOptions& o;
    const char* prog;
    std::optional<int> exit;
};

// Declared ahead because Apply takes an OptionDef and OptionDef holds an Apply.
struct OptionDef;
// Takes the option's value into the options: "" when taken, else the error printed.
using Apply = std::string (*)(Parse&, const std::string& value, const OptionDef& def);

struct OptionDef {
    const char* name;
    // Also decides whether parseOptions takes the next argument as the value; the help and the
    // "needs" errors print it as the placeholder.
    const char* arg; // nullptr: a switch
    const char* help;
    Apply apply;
    // applyRunOption refuses an option without this mark.
    bool deciding = false; // one of a run's deciding options, which a recorded run's `options` line gives
};

// A value that may not be empty, into a text field.
template <std::string GameOptions::*field>
std::string text(Parse& p, const std::string& value, const OptionDef& def) {
    if (value.empty()) return std::string(def.name) + " needs " + def.arg;
    p.o.*field = value;
    return "";
}

// Any value, empty included, into a text field.
template <std::string GameOptions::*field>
std::string anyText(Parse& p, const std::string& value, const OptionDef&) {
    p.o.*field = value;
    return "";
}

// A switch that can only turn its field on. The value goes unread, since both callers have already
// refused one given to a switch.
template <bool GameOptions::*field> std::string on(Parse& p, const std::string&, const OptionDef&) {
    p.o.*field = true;
    return "";
}

// For a pair of switches sharing one optional field: unset stays distinct from an explicit false,
// and the later of the two wins, so "--online --offline" ends offline.
template <std::optional<bool> GameOptions::*field, bool value>
std::string choose(Parse& p, const std::string&, const OptionDef&) {
    p.o.*field = value;
    return "";
}

// The message must begin with the option's name, as applyRunOption cuts the two dashes off its
// front.
std::string wanted(const OptionDef& def, const std::string& what, const std::string& value) {
    return std::string(def.name) + " wants " + what + ": '" + value + "'";
}

// Declared before the table because the --help entry calls it, and defined after because it walks
// the table.
void printHelp(const char* prog);

// The one table behind parsing, the help list (printed in this order) and applyRunOption.
// runOptionsLine names its fields by hand, so a new deciding option has to be added there too, or
// a recorded run will not carry it.
const OptionDef kOptions[] = {
    {"--headless", nullptr, "run without a window on the virtual clock (deterministic)",
     on<&GameOptions::headless>},
    {"--script", "FILE", "run the scenario FILE and exit 0 when every expectation held, else 1",
     text<&GameOptions::script>},
    {"--data-dir", "DIR", "documents folder (headless default: a fresh temporary folder)",
     text<&GameOptions::dataDir>},
    {"--temp-dir", "DIR", "temporary folder (headless default: a fresh temporary folder)",
     text<&GameOptions::tempDir>},
    {"--assets", "DIR", "asset root (default: assets/ beside the executable)", text<&GameOptions::assets>},
    {"--platform", "NAME", "platform name the game sees (default \"iPhone OS\")",
     anyText<&GameOptions::platform>, true},
    {"--model", "NAME", "device model string (default \"Desktop\")", anyText<&GameOptions::model>},
    {"--display", "WxH", "pixel size of the emulated display (default 640x1136)",
     [](Parse& p, const std::string& v, const OptionDef& def) -> std::string {
         return parseSize(v, p.o.displayW, p.o.displayH) ? "" : wanted(def, "WxH, e.g. 640x1136", v);
     },
     true},
    {"--date", "YYYY-MM-DDTHH:MM:SS",
     "local date and wall clock at start (headless default 2026-06-15T10:00:00)",
     [](Parse& p, const std::string& v, const OptionDef& def) -> std::string {
         // The date is only checked here and kept as text, which lets runOptionsLine write it back
         // unchanged.
         if (!parseDate(v)) return wanted(def, "YYYY-MM-DDTHH:MM:SS", v);
         p.o.date = v;
         return "";
     },
     true},
    {"--seed", "N", "seed of the shared random generator (headless default 1)",
     [](Parse& p, const std::string& v, const OptionDef& def) -> std::string {
         // Left unset on purpose: it is read only after parseSeed has returned true and filled it.
         unsigned s;
         if (!parseSeed(v, s)) return wanted(def, "a whole number 0 to 4294967295", v);
         p.o.seed = s;
         return "";
     },
     true},
    {"--online", nullptr, "skip the connectivity probe: online", choose<&GameOptions::online, true>, true},
    {"--offline", nullptr, "skip the connectivity probe: offline (the headless default)",
     choose<&GameOptions::online, false>, true},
    {"--probe", "HOST:PORT", "target of the connectivity probe",
     [](Parse& p, const std::string& v, const OptionDef& def) -> std::string {
         if (!parseHostPort(v)) return wanted(def, "HOST:PORT", v);
         p.o.probe = v;
         return "";
     }},
    {"--feed-url", "URL", "address of the message server (headless default: none)",
     text<&GameOptions::feedUrl>},
    {"--other-audio", nullptr, "act as if another app is playing music", on<&GameOptions::otherAudio>},
    {"--launch-notification", "TEXT", "act as if launched by tapping a notification with TEXT",
     anyText<&GameOptions::launchNotification>},
    {"--refuse-signin", nullptr, "the game service refuses sign-in", on<&GameOptions::refuseSignin>},
    {"--amazon-build", nullptr, "act as if built with the amazonBuild flag", on<&GameOptions::amazonBuild>},
    {"--scene", "NAME", "after start-up, go straight to the scene NAME", text<&GameOptions::scene>},
    {"--fullscreen", nullptr, "start in desktop fullscreen (F11 or Alt+Enter toggles)",
     on<&GameOptions::fullscreen>},
    {"--window", "WxH", "window size in screen points (default: the display fitted to the monitor)",
     [](Parse& p, const std::string& v, const OptionDef& def) -> std::string {
         return parseSize(v, p.o.windowW, p.o.windowH) ? "" : wanted(def, "WxH, e.g. 360x640", v);
     }},
    {"--mute", nullptr, "play no sound at all", on<&GameOptions::mute>},
    {"--keep-running", nullptr, "keep the game running when the window loses the focus",
     on<&GameOptions::keepRunning>},
    {"--fast-forward-control", nullptr, "headless: show the fast-forward control beside the status bar",
     on<&GameOptions::fastForwardControl>},
    {"--virtual-clock", nullptr,
     "script in a window: wait moves the clock as headless does, every frame shown, no sleeping",
     on<&GameOptions::virtualClock>},
    {"--renderer", "NAME", "window: draw with SDL's software or opengl renderer (default: what SDL picks)",
     [](Parse& p, const std::string& v, const OptionDef& def) -> std::string {
         if (v != "software" && v != "opengl") return wanted(def, "software or opengl", v);
         p.o.renderer = v;
         return "";
     }},
    {"--write-icons", "DIR", "write the icon at the icon theme's sizes under DIR and exit",
     text<&GameOptions::writeIcons>},
    {"--cues", "shapes|colour", "shapes: symbols and faces beside the colour cues (remembered)",
     [](Parse& p, const std::string& v, const OptionDef& def) -> std::string {
         // Either branch gives the optional a value; without --cues it stays unset, which is how a
         // remembered choice is told from a new one.
         if (v == "shapes")
             p.o.shapeCues = true;
         else if (v == "colour" || v == "color")
             p.o.shapeCues = false;
         else
             return wanted(def, "shapes or colour", v);
         return "";
     }},
    {"--reduce-motion", nullptr, "fades in place of shakes, tilts, spins and flashing (remembered)",
     choose<&GameOptions::reduceMotion, true>},
    {"--full-motion", nullptr, "the game's own motion again (remembered)",
     choose<&GameOptions::reduceMotion, false>},
    {"--record", "FILE", "write the run, as played in the window, as a driver script to FILE",
     text<&GameOptions::record>},
    {"--help", nullptr, "print this list and exit",
     [](Parse& p, const std::string&, const OptionDef&) -> std::string {
         // Setting exit makes parseOptions stop right after this option, so later arguments are
         // not looked at.
         printHelp(p.prog);
         p.exit = 0;
         return "";
     }},
    {"--version", nullptr, "print the version and exit",
     [](Parse& p, const std::string&, const OptionDef&) -> std::string {
         std::printf("Hoistling %s\n", HOISTLING_VERSION);
         p.exit = 0;
         return "";
     }},
};

// The left column is padded to 42 characters; a longer entry would push its help text to the right
// rather than be cut.
void printHelp(const char* prog) {
    std::printf("Usage: %s [options]\n\nOptions:\n", prog);
    for (const auto& o : kOptions) {
        std::string left = std::string(o.name) + (o.arg ? std::string(" ") + o.arg : "");
        std::printf("  %-42s %s\n", left.c_str(), o.help);
    }
}

// Matches the whole name, with no shortened forms except -h. The pointer is into the static table,
// so it stays valid for the run; nullptr means unknown.
const OptionDef* findOption(const std::string& name) {
    const std::string full = name == "-h" ? "--help" : name;
    for (const auto& d : kOptions)
        if (full == d.name) return &d;
    return nullptr;
}

} // namespace

std::optional<LocalDate> parseDate(const std::string& s) {
    // The exact length and the separators come first, so the fixed offsets used below lie inside
    // the string.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    // Checked before atoi, which would otherwise accept a sign or leading spaces, or turn letters
    // into 0.
    if (!digits(s, 0, 4) || !digits(s, 5, 2) || !digits(s, 8, 2) || !digits(s, 11, 2) || !digits(s, 14, 2) ||
        !digits(s, 17, 2))
        return std::nullopt;
    LocalDate d;
    d.year = std::atoi(s.substr(0, 4).c_str());
    d.month = std::atoi(s.substr(5, 2).c_str());
    d.day = std::atoi(s.substr(8, 2).c_str());
    d.hour = std::atoi(s.substr(11, 2).c_str());
    d.minute = std::atoi(s.substr(14, 2).c_str());
    d.second = std::atoi(s.substr(17, 2).c_str());
    // The month must be known to be 1 to 12 before it indexes the days table; the day waits until
    // the month's length is known.
    if (d.year < 1970 || d.month < 1 || d.month > 12 || d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    // February 2028 gives 28 + 1 = 29; 2100 divides by 100 but not by 400, so it stays at 28.
    int dim = days[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    if (d.day < 1 || d.day > dim) return std::nullopt;
    return d;
}

// Splits at the last colon, so a host may hold colons itself: "localhost:8080" gives host
// "localhost" and port 8080. The host is checked only for not being empty.
std::optional<HostPort> parseHostPort(const std::string& s) {
    size_t c = s.rfind(':');
    if (c == std::string::npos || c == 0 || c + 1 >= s.size()) return std::nullopt;
    std::string port = s.substr(c + 1);
    // Keeps atoi within an int; the range check below then refuses 0 and 65536 to 99999.
    if (port.size() > 5) return std::nullopt;
    for (char ch : port)
        if (ch < '0' || ch > '9') return std::nullopt;
    int p = std::atoi(port.c_str());
    if (p < 1 || p > 65535) return std::nullopt;
    return HostPort{s.substr(0, c), p};
}

// The key comes without its dashes. The value is applied to a copy first, so a malformed one
// leaves o untouched and is reported even when the command line's own choice would win.
bool applyRunOption(GameOptions& o, const std::string& key, const std::string& value, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "options: " + why;
        return false;
    };
    const OptionDef* def = findOption("--" + key);
    // A known option that is not deciding, such as "mute", gets the same answer as an unknown one.
    if (!def || !def->deciding) return fail("unknown option '" + key + "'");
    if (!def->arg && !value.empty()) return fail(key + " takes no value");
    // Checked either way; taken only when the command line did not say.
    GameOptions taken = o;
    // Bound to the copy, not to o, so the handler's writes count only if the copy is moved back
    // below.
    Parse p{taken, "hoistling", std::nullopt};
    // Drops the leading dashes: "--seed wants ..." is reported as "options: seed wants ...".
    if (std::string why = def->apply(p, value, *def); !why.empty()) return fail(why.substr(2));
    // Both names set the same field, so either one on the command line must block both keys.
    const bool offOn = key == "offline" || key == "online";
    auto given = [&](const std::string& f) {
        return std::find(o.given.begin(), o.given.end(), f) != o.given.end();
    };
    const bool fromCommandLine = offOn ? given("--offline") || given("--online") : given(def->name);
    // The given list is not extended here, so a later key for the same option still replaces an
    // earlier one.
    if (!fromCommandLine) o = std::move(taken);
    return true;
}

// With the headless defaults this gives: options date=2026-06-15T10:00:00 seed=1 display=640x1136
// platform="iPhone OS" offline. An unset seed or online choice is left out, while the date is
// written as it stands.
std::string runOptionsLine(const GameOptions& o) {
    std::string line = "options date=" + o.date;
    if (o.seed) line += " seed=" + std::to_string(*o.seed);
    line += " display=" + std::to_string(o.displayW) + "x" + std::to_string(o.displayH);
    line += " platform=\"" + o.platform + "\"";
    if (o.online) line += *o.online ? " online" : " offline";
    return line;
}

// Looks each argument up in the table, lets its handler write into o, and fills in the headless
// defaults once all are read. It stops at the first error, or at the first --help or --version.
std::optional<GameOptions> parseOptions(int argc, char** argv, int* exitCode) {
    GameOptions o;
    Parse p{o, argc > 0 && argv[0] ? argv[0] : "hoistling", std::nullopt};
    const char* prog = p.prog;
    // Returns an empty result so that a failing branch can print, set the code and leave in one
    // return.
    auto error = [&](const std::string& msg) -> std::optional<GameOptions> {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the list of options.\n", prog, msg.c_str(), prog);
        if (exitCode) *exitCode = 2;
        return std::nullopt;
    };
    // Options apply in order, so a repeated one overwrites: "--seed 1 --seed 2" ends with 2.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // --name=value is accepted as well as --name value.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Only the first = splits, so a value may contain another: "--data-dir=a=b" gives
            // "a=b".
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionDef* def = findOption(arg);
        if (!def) return error("unknown option '" + arg + "'");
        // The next argument is taken whatever it looks like: "--script --mute" reads "--mute" as
        // the file name. An inline value may be empty, and the handler then decides.
        if (def->arg && !inlineValue) {
            if (i + 1 >= argc) return error(arg + " needs " + def->arg);
            value = argv[++i];
        } else if (!def->arg && inlineValue) {
            // Prints argv[i] because arg has already lost its value.
            return error("'" + std::string(argv[i]) + "': " + arg + " takes no value");
        }
        // The table's name is stored, without any inline value, because applyRunOption compares
        // against exactly that.
        o.given.push_back(def->name);
        if (std::string why = def->apply(p, value, *def); !why.empty()) return error(why);
        if (p.exit) {
            if (exitCode) *exitCode = *p.exit;
            return std::nullopt;
        }
    }
    // The headless run is deterministic by default.
    if (o.headless) {
        // Done after the loop, so --headless may stand anywhere on the line and an explicit value
        // still wins.
        if (o.date.empty()) o.date = "2026-06-15T10:00:00";
        // Tests whether a seed was given, not its value, so an explicit --seed 0 is kept.
        if (!o.seed) o.seed = 1u;
        // A loopback probe given on the command line is meant to run.
        if (!o.online && o.probe.empty()) o.online = false;
    }
#if defined(HOISTLING_AMAZON_BUILD) && HOISTLING_AMAZON_BUILD
    // A build with the flag turns this on whatever the command line said.
    o.amazonBuild = true;
#endif
    if (exitCode) *exitCode = 0;
    return o;
}

} // namespace hl
