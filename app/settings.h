// The save store `settings`: one key-value document in memory, mirrored in the scrambled file
// settings.json in the documents folder. Every set rewrites the whole file.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace hl {

class Files;

class Settings {
  public:
    Settings(Files& files, std::function<void(const std::string&)> log);

    // The value under key, or nothing (absent, or no document loaded yet).
    std::optional<nlohmann::json> get(const std::string& key) const;
    // Puts the value under the key, then saves.
    void set(const std::string& key, const nlohmann::json& value);
    // Writes the whole document (atomic replace); false when the write failed (logged).
    bool save();
    // Reads the file into the document; an empty document when it cannot be read or decoded.
    void load();
    // Removes the file (the new-game path); the document in memory stays until the next load.
    void deleteFile();

    const nlohmann::json& document() const { return doc_; }
    bool loaded() const { return loaded_; }
    static constexpr const char* kFileName = "settings.json";

  private:
    Files& files_;
    std::function<void(const std::string&)> log_;
    nlohmann::json doc_ = nlohmann::json::object();
    bool loaded_ = false;
};

// The scramble: four shift amounts and the filler count.
inline constexpr std::array<int, 5> kScrambleTable{17, 42, 5, 73, 11};
char shiftChar(char c, int s);
std::string scramble(const std::string& text, unsigned (*rnd)() = nullptr);
// Unscrambles; the text shorter than or equal to the filler count gives "".
std::string unscramble(const std::string& text);

} // namespace hl
