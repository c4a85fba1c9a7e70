// The save store `settings`: one key-value document in memory, mirrored in the scrambled file
// settings.json in the documents folder. Every set goes to the file: at once outside a step of the
// game, or, inside one, in one replace of the whole file when that step ends (the engine wraps
// every event, timer callback and frame in begin() and commit()).
#pragma once

#include "model/save_store.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class Engine;
class Files;

class Settings final : public SaveStore {
  public:
    Settings(Files& files, std::function<void(const std::string&)> log);
    // Whatever the last step set and did not write yet goes to the file.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The value under key, or nothing (absent, or no document loaded yet).
    std::optional<nlohmann::json> get(const std::string& key) const override;
    // Puts the value under the key, then saves (at the end of the step when one is open).
    void set(const std::string& key, const nlohmann::json& value) override;
    // The same with the file's filler drawn from `filler`, leaving the shared generator untouched.
    void set(const std::string& key, const nlohmann::json& value, const std::function<unsigned()>& filler);
    // Writes the whole document (atomic replace); false when the write failed (logged).
    bool save();
    // Reads the file into the document; an empty document when it cannot be read or decoded.
    // A file that is there but could not be read or decoded is kept aside at once, as
    // settings.json.unreadable-YYYYMMDD-HHMMSS; while that cannot be done, nothing is written over
    // it.
    void load();
    // Removes the file (the new-game path); the document in memory stays until the next load.
    void deleteFile();

    // One step of the game: the sets made until the matching commit() are written together in one
    // replace when the outermost step commits; the file is then what writing each key in turn
    // would have left.
    void begin();
    void commit();
    // Writes what the open steps have set so far, now (suspend, exit).
    void flush();
    bool pending() const { return dirty_; }
    // The last load found a file that is there but could not be read or decoded.
    bool unreadable() const { return unreadable_; }
    // The name the last load kept such a file under, or "".
    const std::string& keptAsideAs() const { return keptAsideAs_; }
    // The game's own keys. A document that would pass kMaxFileSize drops other keys (largest first,
    // logged) so the file stays one the reader takes; the game's own keys are never dropped.
    void setKnownKeys(std::function<bool(const std::string&)> known) { known_ = std::move(known); }
    // The local time for the name of a save kept aside, as YYYYMMDD-HHMMSS (default: the system's).
    void setClock(std::function<std::string()> stamp) { stamp_ = std::move(stamp); }

    const nlohmann::json& document() const { return doc_; }
    bool loaded() const { return loaded_; }
    static constexpr const char* kFileName = "settings.json";
    // Files larger than this are not read (a damaged or hostile file), and JSON nested deeper than
    // kMaxDepth is refused before it is parsed. The writer keeps to both.
    static constexpr size_t kMaxFileSize = 1 << 20;
    static constexpr int kMaxDepth = 64;

    // The source of the filler characters (the game's shared random generator).
    void setRandom(std::function<unsigned()> rnd) { rnd_ = std::move(rnd); }
    // The keys written through set() since the last take, in order (the driver's `writes`).
    std::vector<std::string> takeWrites();

    // Decodes a file's text into a document: nullopt when it is too large, too deeply nested, not
    // JSON or not an object. Never throws.
    static std::optional<nlohmann::json> decode(const std::string& fileText);

  private:
    bool write(const std::string& filler);
    bool keepAsideUnreadable();
    void log(const std::string& line) const {
        if (log_) log_(line);
    }

    Files& files_;
    std::function<void(const std::string&)> log_;
    std::function<unsigned()> rnd_;
    std::function<bool(const std::string&)> known_;
    std::function<std::string()> stamp_;
    nlohmann::json doc_ = nlohmann::json::object();
    bool loaded_ = false;
    std::vector<std::string> writes_;
    int depth_ = 0;
    bool dirty_ = false;
    // The filler of the last set: drawn at each set, so the game's random sequence and the file's
    // bytes are those of one write per key.
    std::string filler_;
    bool unreadable_ = false, keptAside_ = false;
    std::string keptAsideAs_;
};

// Makes every step the engine runs one step of the store (begin before, commit after).
void writeOncePerStep(Engine& eng, Settings& settings);

// The scramble: four shift amounts and the filler count.
inline constexpr std::array<int, 5> kScrambleTable{17, 42, 5, 73, 11};
// Moves a character by s places around the printable range 32..126 (any byte lands in it).
char shiftChar(char c, int s);
// The shift amount of the character at position p, counted from 1: table entry (p mod 4) + 1.
inline int positionShift(size_t p) {
    return kScrambleTable[p % 4];
}
// Shifts every character by its position's amount and appends the filler, drawn with rnd (a fixed
// generator when none is given).
std::string scramble(const std::string& text, const std::function<unsigned()>& rnd = {});
// The filler alone: kScrambleTable[4] printable characters drawn with rnd.
std::string drawFiller(const std::function<unsigned()>& rnd = {});
// Unscrambles; the text shorter than or equal to the filler count gives "".
std::string unscramble(const std::string& text);

} // namespace hl
