#include "game/settings.h"

#include "platform/core/engine.h"
#include "platform/core/services.h"

#include <ctime>
#include <random>
#include <system_error>

namespace hl {

char shiftChar(char c, int s) {
    int code = static_cast<unsigned char>(c);
    int m = (code - 32 + s) % 95;
    if (m < 0) m += 95;
    return static_cast<char>(m + 32);
}

std::string drawFiller(const std::function<unsigned()>& rnd) {
    // The filler only has to look like more of the same; a fixed generator serves when none is given.
    static std::mt19937 fallback{12345};
    std::string out;
    for (int i = 0; i < kScrambleTable[4]; ++i) {
        unsigned r = rnd ? rnd() : static_cast<unsigned>(fallback());
        out.push_back(static_cast<char>(32 + r % 95));
    }
    return out;
}

namespace {

std::string shiftAll(const std::string& text, size_t room) {
    std::string out;
    out.reserve(text.size() + room);
    for (size_t i = 0; i < text.size(); ++i)
        out.push_back(shiftChar(text[i], positionShift(i + 1)));
    return out;
}

} // namespace

std::string scramble(const std::string& text, const std::function<unsigned()>& rnd) {
    return shiftAll(text, kScrambleTable[4]) + drawFiller(rnd);
}

std::string unscramble(const std::string& text) {
    const size_t filler = kScrambleTable[4];
    if (text.size() <= filler) return "";
    const size_t n = text.size() - filler;
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(shiftChar(text[i], -positionShift(i + 1)));
    return out;
}

namespace {

// nlohmann's parser recurses without a limit; measure the nesting first so a file of ten thousand
// brackets cannot take the stack down.
bool nestingWithin(const std::string& s, int maxDepth) {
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

std::string localStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

std::string encode(const nlohmann::json& doc) {
    // ensure_ascii: every character outside the printable range goes out as an escape, so it
    // survives the scramble; bad UTF-8 is replaced instead of throwing.
    return doc.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

} // namespace

Settings::Settings(Files& files, std::function<void(const std::string&)> log)
    : files_(files), log_(std::move(log)) {}

Settings::~Settings() {
    flush();
}

std::optional<nlohmann::json> Settings::get(const std::string& key) const {
    if (!loaded_ || !doc_.is_object()) return std::nullopt;
    auto it = doc_.find(key);
    if (it == doc_.end() || it->is_null()) return std::nullopt;
    return *it;
}

void Settings::set(const std::string& key, const nlohmann::json& value) {
    if (!doc_.is_object()) doc_ = nlohmann::json::object();
    doc_[key] = value;
    loaded_ = true;
    writes_.push_back(key);
    filler_ = drawFiller(rnd_);
    if (depth_ > 0) {
        dirty_ = true;
        return;
    }
    write(filler_);
}

void Settings::set(const std::string& key, const nlohmann::json& value,
                   const std::function<unsigned()>& filler) {
    auto shared = std::move(rnd_);
    rnd_ = filler;
    set(key, value);
    rnd_ = std::move(shared);
}

bool Settings::save() {
    filler_ = drawFiller(rnd_);
    return write(filler_);
}

void Settings::begin() {
    ++depth_;
}

void Settings::commit() {
    if (depth_ == 0) return;
    if (--depth_ == 0) flush();
}

void Settings::flush() {
    if (!dirty_) return;
    write(filler_);
}

bool Settings::keepAsideUnreadable() {
    if (!unreadable_ || keptAside_) return true;
    if (!files_.present(Folder::Documents, kFileName)) {
        keptAside_ = true; // gone meanwhile: nothing left to keep
        return true;
    }
    const std::string base = std::string(kFileName) + ".unreadable-" + (stamp_ ? stamp_() : localStamp());
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (files_.present(Folder::Documents, name)) continue;
        if (!files_.keepAside(Folder::Documents, kFileName, name)) return false;
        keptAside_ = true;
        keptAsideAs_ = name;
        log("Kept the unreadable save aside as " + name);
        return true;
    }
    return false;
}

bool Settings::write(const std::string& filler) {
    dirty_ = false;
    std::string text = encode(doc_);
    // The reader refuses a file past its limits: keep the file one it takes, at the cost of keys
    // the game does not know.
    auto fits = [&] { return text.size() + filler.size() <= kMaxFileSize && nestingWithin(text, kMaxDepth); };
    if (!fits()) {
        nlohmann::json own = nlohmann::json::object();
        for (auto it = doc_.begin(); it != doc_.end(); ++it)
            if (known_ && known_(it.key())) own[it.key()] = it.value();
        std::string ownText = encode(own);
        if (ownText.size() + filler.size() > kMaxFileSize || !nestingWithin(ownText, kMaxDepth)) {
            // Even the game's own keys alone would not do: the file keeps its last good content.
            log("Couldn't save settings: the save would pass " + std::to_string(kMaxFileSize) + " bytes");
            return false;
        }
    }
    while (!fits()) {
        std::string largest;
        size_t size = 0;
        for (auto it = doc_.begin(); it != doc_.end(); ++it) {
            if (known_ && known_(it.key())) continue;
            size_t n = encode(it.value()).size() + it.key().size();
            if (largest.empty() || n > size) largest = it.key(), size = n;
        }
        if (largest.empty()) break; // cannot happen: the own keys alone fit
        doc_.erase(largest);
        log("Dropped the unknown key " + largest + " from the save: it would pass the size limit");
        text = encode(doc_);
    }
    // Nothing the game could not read is written over.
    if (!keepAsideUnreadable() ||
        !files_.write(Folder::Documents, kFileName, shiftAll(text, filler.size()) + filler)) {
        log("Couldn't save settings");
        return false;
    }
    return true;
}

std::optional<nlohmann::json> Settings::decode(const std::string& fileText) {
    if (fileText.size() > kMaxFileSize) return std::nullopt;
    std::string text = unscramble(fileText);
    if (text.empty() || !nestingWithin(text, kMaxDepth)) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

void Settings::load() {
    flush(); // what this run set comes first
    loaded_ = true;
    doc_ = nlohmann::json::object();
    unreadable_ = keptAside_ = false;
    keptAsideAs_.clear();
    std::string why;
    auto text = files_.read(Folder::Documents, kFileName, &why);
    if (!text) {
        log("Couldn't load settings: " + why);
        unreadable_ = files_.present(Folder::Documents, kFileName);
        keepAsideUnreadable();
        return;
    }
    if (auto j = decode(*text)) {
        doc_ = std::move(*j);
        log("Loaded settings");
        return;
    }
    // Damaged: the game starts afresh, but an empty file holds nothing to keep.
    unreadable_ = !text->empty();
    keepAsideUnreadable();
}

void Settings::deleteFile() {
    // Writes still pending belong to the file being removed.
    dirty_ = false;
    if (unreadable_ && !keptAside_) {
        keepAsideUnreadable();
        return;
    }
    files_.remove(Folder::Documents, kFileName);
}

void writeOncePerStep(Engine& eng, Settings& settings) {
    Settings* st = &settings;
    eng.onStepBegin = [st] { st->begin(); };
    eng.onStepEnd = [st] { st->commit(); };
}

std::vector<std::string> Settings::takeWrites() {
    std::vector<std::string> w;
    w.swap(writes_);
    return w;
}

} // namespace hl
