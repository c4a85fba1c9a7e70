// The script driver: runs a scenario (one command a line) against the game.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace hl {

class Engine;

// One line of a script as its check left it: the command word, its words (quotes removed), the
// text after the command word, and what the check read from them.
struct ScriptLine {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::string rest;
    nlohmann::json value;     // set, expect
    std::vector<double> nums; // numeric arguments
};

// Reads every word of the line as a number into nums; false unless there are exactly count and
// all are finite numbers.
bool numericArgs(ScriptLine& line, size_t count);

// A command the game adds to the driver (the driver's own commands are a table of the same shape).
struct DriverCommand {
    std::string name;
    // Checks the arguments before anything runs: "" when the line is well formed, else the error
    // reported with its line number. It may fill nums or rewrite args for the run.
    std::function<std::string(ScriptLine&)> check;
    // Carries the command out: false with error set when it cannot be (the script ends there).
    std::function<bool(const ScriptLine&, std::string& error)> run;
    // Refused ("NAME: only before start") once the script has run `start`.
    bool beforeStartOnly = false;
};

// Reads the rest of the line as K=V words into args ("K=V", a value with spaces in double quotes,
// a K alone as "K="); checkKey, when given, refuses a key with its error. "" or the error.
std::string keyValueArgs(ScriptLine& line,
                         const std::function<std::string(const std::string& key)>& checkKey = {});

// A part of the state document the game adds: writes its own top-level keys into the document.
using StateSection = std::function<void(nlohmann::json& doc)>;

// What the driver needs from the game; the app implements it.
class DriverHost {
  public:
    virtual ~DriverHost() = default;
    virtual Engine& engine() = 0;
    virtual void start() = 0; // the start-up sequence
    // Before start into the save file start-up loads (any key); after, into the store and the
    // record in memory. False with error set when it is refused (a key the record does not know).
    virtual bool set(const std::string& key, const nlohmann::json& value, std::string& error) = 0;
    virtual void deleteSave() = 0;
    virtual void gotoScene(const std::string& name) = 0; // loadData, then change
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void quit() = 0;    // the exit event
    virtual void restart() = 0; // exit, drop everything, build afresh on the same data folder
    // Advances the virtual clock by ms (the engine's only while not suspended); transfers in flight
    // finish first and their replies are delivered at the start of the span.
    virtual void wait(double ms) = 0;
    virtual bool answer(int button, std::string& error) = 0; // the open alert or dialog
    // The state document. It must not reset anything: `expect` reads it too. The records kept "since
    // the previous dump" (`sounds`, `writes`) are reset in afterDump(), which the driver calls right
    // after each `dump` has written its document. The default writes the registered sections in
    // their order, then replaces invalid UTF-8 (see replaceInvalidUtf8).
    virtual nlohmann::json state();
    virtual void afterDump() {}
    // True once the game has ended on its own (the player closed a script run's window): the
    // script stops there, as after `quit`, with the expectations counted so far.
    virtual bool ended() const { return false; }
    virtual bool shot(const std::string& file) = 0;
    // A touch began (the driver's own): whatever tracks the way the player plays hears of it.
    virtual void touched() {}
    // A key pressed and released (its name as SDL names keys: "G", "2", "Space", "Return"), through
    // the window's key mapping and dispatch. False with *error set when there is no such key; a key
    // whose action has nothing to act on does nothing and is no failure.
    virtual bool key(const std::string& name, std::string& error) {
        error = "key: this host has no keyboard (" + name + ")";
        return false;
    }
    // Scrolls the list holding the object named `name` until it is on screen. The default finds the
    // object anywhere in the tree (clipped or off the window included) and asks its ScrollList to
    // reveal it; in a clipped group that is no list it moves the clip window's scrolled child. False
    // with *error set when there is no such object or it cannot be brought on screen.
    virtual bool reveal(const std::string& name, std::string& error);

    // ---- what the game adds to the driver ----

    // A command of the game's own. A name of the driver's own commands stays the driver's; a
    // second entry of one name replaces the first.
    void registerCommand(DriverCommand command);
    // A section of the default state document, written after those registered before it.
    void registerSection(StateSection section);
    // The game's command of that name, or null.
    const DriverCommand* findCommand(const std::string& name) const;
    // Runs a registered command as a script line with these words would (its check, then its
    // run); false with error set when there is none of that name or it refuses.
    bool command(const std::string& name, const std::vector<std::string>& args, std::string& error);

  private:
    std::vector<DriverCommand> commands_;
    std::vector<StateSection> sections_;
};

// Runs the script file; returns 0 when every expectation held, 1 otherwise. Failures are printed
// to stderr as "FILE:LINE: message". The whole file is read and checked first: a line that is not a
// command of the table (or has malformed arguments) is reported and nothing runs. While running, a
// command that cannot be carried out (a target not on screen, an alert that is not open) ends the
// script; a false `expect` is reported and the script goes on.
int runScript(DriverHost& host, const std::string& file);

// Looks a dotted path up in a state document (the longest matching key wins at each level; a final
// ".length" gives an array's or a text's length). Null when absent.
nlohmann::json lookupPath(const nlohmann::json& doc, const std::string& path);
// Replaces every invalid UTF-8 sequence in the document's texts and keys with U+FFFD, so the
// document can always be written.
void replaceInvalidUtf8(nlohmann::json& doc);
// Evaluates "expect": OP is == != < <= > >= contains.
bool compareValues(const nlohmann::json& actual, const std::string& op, const nlohmann::json& expected);

} // namespace hl
