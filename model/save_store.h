// What the records need of the save store: a value by key, and a value put under a key. The store
// itself (the file, its scramble, one write per step) is game/settings.h; the records here see only
// this.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace hl {

class SaveStore {
  public:
    virtual ~SaveStore() = default;
    // The value under key, or nothing (absent, or no document loaded yet).
    virtual std::optional<nlohmann::json> get(const std::string& key) const = 0;
    // Puts the value under the key and saves it.
    virtual void set(const std::string& key, const nlohmann::json& value) = 0;
};

} // namespace hl
