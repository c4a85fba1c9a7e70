// The script driver: runs a scenario (one command a line) against the game.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace hl {

class Engine;

// What the driver needs from the game; the app implements it.
class DriverHost {
  public:
    virtual ~DriverHost() = default;
    virtual Engine& engine() = 0;
    virtual void start() = 0;                                                  // the start-up sequence
    virtual void set(const std::string& key, const nlohmann::json& value) = 0; // before or after start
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
    // Scene commands ("spawn", "arrivals"); false with *error set when unknown or impossible.
    virtual bool command(const std::string& name, const std::vector<std::string>& args,
                         std::string& error) = 0;
    // The state document. It must not reset anything: `expect` reads it too. The records kept "since
    // the previous dump" (`sounds`, `writes`) are reset in afterDump(), which the driver calls right
    // after each `dump` has written its document.
    virtual nlohmann::json state() = 0;
    virtual void afterDump() {}
    // True once the game has ended on its own (the player closed a script run's window): the
    // script stops there, as after `quit`, with the expectations counted so far.
    virtual bool ended() const { return false; }
    virtual bool shot(const std::string& file) = 0;
    // `options K=V ...` before `start`: the run's deciding options ("date=...", "seed=...",
    // "display=WxH", "platform=...", "offline=", "online="); false with *error set when refused.
    virtual bool options(const std::vector<std::string>&, std::string& error) {
        error = "options: not supported here";
        return false;
    }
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
