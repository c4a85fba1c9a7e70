// The save store `settings`: one key-value document in memory, mirrored in the scrambled file
// settings.json in the documents folder. Every set rewrites the whole file.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class Files;

class Settings {
  public:
    Settings(Files& files, std::function<void(const std::string&)> log);

    // The value under key, or nothing (absent, or no document loaded yet).
    std::optional<nlohmann::json> get(const std::string& key) const;
    // Puts the value under the key, then saves.
    void set(const std::string& key, const nlohmann::json& value);
    // The same with the file's filler drawn from `filler`, leaving the shared generator untouched.
    void set(const std::string& key, const nlohmann::json& value, const std::function<unsigned()>& filler);
    // Writes the whole document (atomic replace); false when the write failed (logged).
    bool save();
    // Reads the file into the document; an empty document when it cannot be read or decoded.
    void load();
    // Removes the file (the new-game path); the document in memory stays until the next load.
    void deleteFile();

    const nlohmann::json& document() const { return doc_; }
    bool loaded() const { return loaded_; }
    static constexpr const char* kFileName = "settings.json";
    // Files larger than this are not read (a damaged or hostile file), and JSON nested deeper than
    // kMaxDepth is refused before it is parsed.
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
    Files& files_;
    std::function<void(const std::string&)> log_;
    std::function<unsigned()> rnd_;
    nlohmann::json doc_ = nlohmann::json::object();
    bool loaded_ = false;
    std::vector<std::string> writes_;
};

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
// Unscrambles; the text shorter than or equal to the filler count gives "".
std::string unscramble(const std::string& text);

} // namespace hl
