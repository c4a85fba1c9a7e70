/*
 * Holds the saved values as one JSON object and keeps it on disk as scrambled text. Loading
 * unscrambles, checks and parses the file, and falls back to an empty object when that fails.
 * Every set changes the object, notes the key in writes_ and saves the whole document at once.
 * Reads find nothing until a load or a set has happened.
 */
#include "app/settings.h"

#include "platform/services.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace hl {

// Rotates within the 95 printable characters, 32 to 126: '~' shifted by 1 gives (94 + 1) % 95 = 0,
// a space, and a space shifted by -1 gives -1, then 94, '~' again. A character outside that range
// does not come back.
char shiftChar(char c, int s) {
    int code = static_cast<unsigned char>(c);
    int m = (code - 32 + s) % 95;
    if (m < 0) m += 95;
    return static_cast<char>(m + 32);
}

std::string scramble(const std::string& text, const std::function<unsigned()>& rnd) {
    std::string out;
    out.reserve(text.size() + kScrambleTable[4]);
    for (size_t i = 0; i < text.size(); ++i)
        out.push_back(shiftChar(text[i], positionShift(i + 1)));
    // The filler only has to look like more of the same; a fixed generator serves when none is given.
    static std::mt19937 fallback{12345};
    // The filler goes at the end with a fixed length, which is how unscramble knows what to cut
    // off.
    for (int i = 0; i < kScrambleTable[4]; ++i) {
        unsigned r = rnd ? rnd() : static_cast<unsigned>(fallback());
        out.push_back(static_cast<char>(32 + r % 95));
    }
    return out;
}

std::string unscramble(const std::string& text) {
    const size_t filler = kScrambleTable[4];
    if (text.size() <= filler) return "";
    const size_t n = text.size() - filler;
    std::string out;
    out.reserve(n);
    // Positions count from one as in scramble; the negated shift undoes it.
    for (size_t i = 0; i < n; ++i)
        out.push_back(shiftChar(text[i], -positionShift(i + 1)));
    return out;
}

namespace {

// nlohmann's parser recurses without a limit; measure the nesting first so a file of ten thousand
// brackets cannot take the stack down.
bool nestingWithin(const std::string& s, int maxDepth) {
    // Brackets inside strings do not count, and escapes are followed so that an escaped quote does
    // not end the string.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : s) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

} // namespace

Settings::Settings(Files& files, std::function<void(const std::string&)> log)
    : files_(files), log_(std::move(log)) {}

std::optional<nlohmann::json> Settings::get(const std::string& key) const {
    if (!loaded_ || !doc_.is_object()) return std::nullopt;
    auto it = doc_.find(key);
    // A stored null reads the same as a missing key.
    if (it == doc_.end() || it->is_null()) return std::nullopt;
    return *it;
}

void Settings::set(const std::string& key, const nlohmann::json& value) {
    if (!doc_.is_object()) doc_ = nlohmann::json::object();
    doc_[key] = value;
    loaded_ = true;
    writes_.push_back(key);
    save();
}

void Settings::set(const std::string& key, const nlohmann::json& value,
                   const std::function<unsigned()>& filler) {
    // Swaps the generator for this one save, then puts the shared one back.
    auto shared = std::move(rnd_);
    rnd_ = filler;
    set(key, value);
    rnd_ = std::move(shared);
}

bool Settings::save() {
    // ensure_ascii: every character outside the printable range goes out as an escape, so it
    // survives the scramble; bad UTF-8 is replaced instead of throwing.
    std::string text = doc_.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    // On failure the values stay in memory, and the next set tries the whole document again.
    if (!files_.write(Folder::Documents, kFileName, scramble(text, rnd_))) {
        if (log_) log_("Couldn't save settings");
        return false;
    }
    return true;
}

std::optional<nlohmann::json> Settings::decode(const std::string& fileText) {
    if (fileText.size() > kMaxFileSize) return std::nullopt;
    std::string text = unscramble(fileText);
    if (text.empty() || !nestingWithin(text, kMaxDepth)) return std::nullopt;
    // The false makes a syntax error come back as a discarded value instead of an exception.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

void Settings::load() {
    // Set before reading, so every early return leaves a usable empty store.
    loaded_ = true;
    doc_ = nlohmann::json::object();
    std::error_code ec;
    // The size is asked first so that a huge file is not read into memory; if asking fails, the
    // read below reports why.
    auto size = std::filesystem::file_size(files_.path(Folder::Documents, kFileName), ec);
    if (!ec && size > kMaxFileSize) return; // far too large for a save: damaged
    std::string why;
    auto text = files_.read(Folder::Documents, kFileName, &why);
    if (!text) {
        if (log_) log_("Couldn't load settings: " + why);
        return;
    }
    if (auto j = decode(*text)) {
        doc_ = std::move(*j);
        if (log_) log_("Loaded settings");
    }
}

void Settings::deleteFile() {
    files_.remove(Folder::Documents, kFileName);
}

// Hands over the keys set since the last call, in order and with repeats, and leaves the list
// empty.
std::vector<std::string> Settings::takeWrites() {
    std::vector<std::string> w;
    w.swap(writes_);
    return w;
}

} // namespace hl
