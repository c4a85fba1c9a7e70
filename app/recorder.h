// A run played in the window, written as a driver script that reproduces it headless: `set` lines
// for the save store it started from, an `options` line with what decides the run, `start`, then
// every input at the device time it happened (a `wait` of whole milliseconds before each), and
// `quit` when the window closes. Each line is flushed as it is written, so a run that crashes
// still leaves the script of everything up to the crash.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace hl {

class Recorder {
  public:
    // False when the file cannot be written.
    bool open(const std::string& file);
    bool isOpen() const { return out_.is_open(); }

    // The run's beginning: the store before start-up read it (an object; anything else is no save)
    // and the options line.
    void begin(const nlohmann::json& store, const std::string& optionsLine);
    // One input at device time ms (whole milliseconds, as the recorded run's clock keeps them).
    void at(double ms, const std::string& command);
    // The window closed at device time ms.
    void end(double ms);

    // "set KEY VALUE" for a store value the driver can set (a number or a text), else "".
    static std::string setLine(const std::string& key, const nlohmann::json& value);
    // A content coordinate as the script writes it: exact for the float it came from.
    static std::string coord(float v);

  private:
    void line(const std::string& s);
    std::ofstream out_;
    double last_ = 0;
};

} // namespace hl
