/*
 * Writes a played run to a text file as commands. The file has to be opened first, since lines are
 * dropped while it is closed; begin then writes the store, the options and the start, at adds each
 * input, and end closes the file. Device times become waits by way of last_, the time already
 * covered by the waits written.
 */
#include "app/recorder.h"

#include <cmath>
#include <cstdio>

namespace hl {

bool Recorder::open(const std::string& file) {
    out_.open(file, std::ios::out | std::ios::trunc);
    return out_.is_open();
}

std::string Recorder::setLine(const std::string& key, const nlohmann::json& value) {
    // Keys are written without quotes, so one that would need them is refused.
    if (key.empty() || key.find_first_of(" \t#\"") != std::string::npos) return "";
    if (!value.is_number() && !value.is_string()) return "";
    return "set " + key + " " + value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string Recorder::coord(float v) {
    // Nine significant digits are enough to tell any two floats apart.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

void Recorder::line(const std::string& s) {
    if (!out_.is_open()) return;
    out_ << s << '\n';
    out_.flush();
}

void Recorder::begin(const nlohmann::json& store, const std::string& optionsLine) {
    line("# A recorded run: replay it with  hoistling --headless --script THIS_FILE");
    if (store.is_object())
        for (auto it = store.begin(); it != store.end(); ++it) {
            std::string s = setLine(it.key(), it.value());
            line(s.empty() ? "# " + it.key() + " was neither a number nor a text: left out" : s);
        }
    line(optionsLine);
    line("start");
    last_ = 0;
}

void Recorder::at(double ms, const std::string& command) {
    // Flooring the absolute time keeps rounding from piling up: inputs at 16.7 and 33.4 give waits
    // of 16 and 17. A time not past last_ adds no wait.
    const double t = std::floor(ms);
    if (t > last_) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "wait %.0f", t - last_);
        line(buf);
        last_ = t;
    }
    line(command);
}

void Recorder::end(double ms) {
    at(ms, "quit");
    out_.close();
}

} // namespace hl
