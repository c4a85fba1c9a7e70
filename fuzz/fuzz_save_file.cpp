// The save file as start-up reads it: bytes, unscramble, JSON, loadData, the clamped record.
// The first byte picks what the rest is: 0 the file itself, 1 the JSON text (scrambled here first,
// so the parser sees the fuzzer's text as it is).
#include "fuzz/fuzz_support.h"
#include "game/settings.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "platform/core/services.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace {

using namespace hl;

// One file in memory per name; nothing touches the disk.
class MemoryFiles : public Files {
  public:
    std::map<std::string, std::string> data;
    std::string path(Folder, const std::string& name) const override { return "/nonexistent-fuzz/" + name; }
    std::optional<std::string> read(Folder, const std::string& name, std::string* why) override {
        auto it = data.find(name);
        if (it == data.end()) {
            if (why) *why = "No such file or directory";
            return std::nullopt;
        }
        return it->second;
    }
    bool write(Folder, const std::string& name, const std::string& bytes) override {
        data[name] = bytes;
        return true;
    }
    bool remove(Folder, const std::string& name) override {
        data.erase(name);
        return true;
    }
    bool exists(Folder, const std::string& name) const override { return data.count(name) != 0; }
};

int depthOf(const nlohmann::json& j) {
    int d = 0;
    if (j.is_structured())
        for (const auto& v : j)
            d = std::max(d, depthOf(v));
    return j.is_structured() ? d + 1 : 0;
}

bool isIcon(const std::string& s) {
    if (s.rfind("art/icon_", 0) != 0 || s.size() < 13 || s.compare(s.size() - 4, 4, ".png") != 0)
        return false;
    std::string mid = s.substr(9, s.size() - 13);
    size_t us = mid.find('_');
    if (us == std::string::npos || us == 0 || us + 1 == mid.size()) return false;
    for (size_t i = 0; i < mid.size(); ++i)
        if (i != us && (mid[i] < '0' || mid[i] > '9')) return false;
    return true;
}

ProgressRecord loadRecord(MemoryFiles& files) {
    Settings store(files, {});
    store.load();
    ProgressRecord rec;
    resetToStartupValues(rec);
    // As start-up does: the catalogue follows the stored lobby level, then loadData.
    int lobby = 1;
    if (auto v = store.get("valLobby"))
        if (auto n = toNumber(*v)) lobby = static_cast<int>(std::clamp(*n, 1.0, 5.0));
    initUnitList(rec, lobby);
    loadData(rec, store);
    return rec;
}

void checkRecord(ProgressRecord& rec) {
    for (const ProgressKey& k : progressKeys()) {
        double hi = k.hi < 0 ? rec.totalStores : k.hi;
        if (k.kind == KeyKind::Text) {
            const std::string& s = k.s(rec);
            FUZZ_CHECK(s.empty() || isIcon(s), "%s = %s", k.key, s.c_str());
            continue;
        }
        double v = k.kind == KeyKind::Real ? k.d(rec) : k.i(rec);
        FUZZ_CHECK(std::isfinite(v) && v >= k.lo && v <= hi, "%s = %g outside %g..%g", k.key, v, k.lo, hi);
    }
    FUZZ_CHECK(rec.numSkillPts + rec.valSpeed + rec.valCapacity + rec.valFeatures <= 15, "skill points %d",
               rec.numSkillPts);
    FUZZ_CHECK(rec.numFloors >= 4 && rec.numFloors <= 10, "numFloors %d", rec.numFloors);
    for (size_t i = 1; i < rec.floorunits.size(); ++i) {
        const FloorUnit& u = rec.floorunits[i];
        FUZZ_CHECK(u.assignedfloor >= 0 && u.assignedfloor <= rec.numFloors, "unit %zu on floor %d", i,
                   u.assignedfloor);
        FUZZ_CHECK(u.locked == 0 || u.locked == 1, "unit %zu locked %d", i, u.locked);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string file = (data[0] & 1) ? scramble(rest) : rest;

    // The decoder alone: what it accepts is an object within the caps.
    if (auto doc = Settings::decode(file)) {
        FUZZ_CHECK(doc->is_object(), "not an object");
        FUZZ_CHECK(file.size() <= Settings::kMaxFileSize, "size %zu past the cap", file.size());
        FUZZ_CHECK(depthOf(*doc) <= Settings::kMaxDepth, "depth %d", depthOf(*doc));
    }

    MemoryFiles files;
    files.data[Settings::kFileName] = file;
    ProgressRecord rec = loadRecord(files);
    checkRecord(rec);

    // Writing every key back and loading again gives the same record: what loadData kept is a
    // record the game itself can save.
    nlohmann::json before = progressDump(rec);
    MemoryFiles again;
    nlohmann::json doc = nlohmann::json::object();
    for (auto it = before.begin(); it != before.end(); ++it)
        doc[it.key()] = readKey(rec, it.key());
    again.data[Settings::kFileName] = scramble(doc.dump(-1, ' ', true));
    ProgressRecord back = loadRecord(again);
    nlohmann::json after = progressDump(back);
    FUZZ_CHECK(before == after, "round trip differs:\n%s\n%s", before.dump().c_str(), after.dump().c_str());
    return 0;
}
