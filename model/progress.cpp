/*
 * Moves the saved game between the store, the record in memory and JSON, driven by the key table.
 * A key is looked up in an index over that table or, failing that, parsed as the key of a
 * catalogue unit. Values from outside pass through assignFrom or assignUnit, which convert them
 * and keep them in range; readKey does the reverse for writeKey and the table part of
 * progressDump. The catalogue must be filled before loadData runs, because the unit overlay and
 * the limit of availableStore1 depend on it.
 */
#include "model/progress.h"

#include "model/save_store.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace hl {

namespace {

// The index is built once, on the first call. Its string views and pointers refer to
// kProgressKeys, which lasts as long as the program. Unit keys are not in it and give nullptr.
const ProgressKey* findKey(std::string_view key) {
    static const std::unordered_map<std::string_view, const ProgressKey*> index = [] {
        std::unordered_map<std::string_view, const ProgressKey*> m;
        for (const ProgressKey& k : kProgressKeys)
            m[k.key] = &k;
        return m;
    }();
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// "floorunits[12].assignedfloor" -> 12, false; "floorunits[3].locked" -> 3, true.
bool parseUnitKey(const std::string& key, size_t& index, bool& isLocked) {
    static const std::string head = "floorunits[";
    if (key.compare(0, head.size(), head) != 0) return false;
    size_t p = head.size(), q = p;
    // Taking at most six digits keeps stoul below from overflowing; a seventh digit then fails the
    // test for ']'.
    while (q < key.size() && q - p < 6 && key[q] >= '0' && key[q] <= '9')
        ++q;
    // A leading 0 is refused, which rules out the unused index 0 and second spellings such as
    // "[07]".
    if (q == p || q >= key.size() || key[q] != ']' || key[p] == '0') return false;
    index = std::stoul(key.substr(p, q - p));
    std::string tail = key.substr(q + 1);
    if (tail == ".assignedfloor")
        isLocked = false;
    else if (tail == ".locked")
        isLocked = true;
    else
        return false;
    // Only the form has been checked. The index may lie past the catalogue, so a caller that uses
    // it must compare it with floorunits.size().
    return true;
}

// Only the shape the shop writes ("art/icon_<type>_<unit>.png") is kept: anything else would be
// handed to the image loader as a path.
bool isIconPath(const std::string& s) {
    static const std::string head = "art/icon_", tail = ".png";
    // The lower limit must be tested first: it keeps the size subtractions below from wrapping and
    // head and tail from overlapping.
    if (s.size() > 40 || s.size() <= head.size() + tail.size()) return false;
    if (s.compare(0, head.size(), head) != 0 || s.compare(s.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string mid = s.substr(head.size(), s.size() - head.size() - tail.size());
    // Only the first underscore is exempt from the digit test: "3_12" passes, while "_12", "3_"
    // and "3_1_2" fail.
    size_t us = mid.find('_');
    if (us == std::string::npos || us == 0 || us + 1 == mid.size()) return false;
    for (size_t i = 0; i < mid.size(); ++i)
        if (i != us && (mid[i] < '0' || mid[i] > '9')) return false;
    return true;
}

double clampTo(double v, double lo, double hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

double upperBound(const ProgressKey& k, const ProgressRecord& rec) {
    return k.hi < 0 ? static_cast<double>(rec.totalStores) : k.hi;
}

// The value a key takes from a stored value (absent: nullopt), kept inside its range.
void assignFrom(const ProgressKey& k, ProgressRecord& rec, const std::optional<nlohmann::json>& stored) {
    if (k.kind == KeyKind::Text) {
        std::string& field = k.s(rec);
        field = (stored && stored->is_string() && isIconPath(stored->get<std::string>()))
                    ? stored->get<std::string>()
                    : std::string();
        return;
    }
    // A key with numeric false takes only a real JSON number: the text "1" leaves sfx at its
    // default 0, while the text "12" loads numDays as 12.
    double v = k.fallback;
    if (stored) {
        std::optional<double> n;
        if (k.numeric)
            n = toNumber(*stored);
        else if (stored->is_number())
            n = toNumber(*stored);
        if (n) v = *n;
    }
    // Clamping comes before the cast, so a huge stored value cannot overflow the int. The bounds
    // are whole, so rounding down stays in range: numFloors 7.9 becomes 7 and 99 becomes 10.
    v = clampTo(v, k.lo, upperBound(k, rec));
    if (k.kind == KeyKind::Real)
        k.d(rec) = v;
    else
        k.i(rec) = static_cast<int>(std::floor(v));
}

// Whole values are stored as JSON integers, 250.0 as 250. The limit of 9e15 lies just under 2^53,
// where a double still holds every integer exactly.
nlohmann::json numberJson(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
    return v;
}

// i is not checked here; the callers make sure it is inside floorunits.
void assignUnit(ProgressRecord& rec, size_t i, bool isLocked, const nlohmann::json& stored) {
    auto n = toNumber(stored);
    if (!n) return; // an unreadable value leaves the catalogue's own
    FloorUnit& u = rec.floorunits[i];
    if (isLocked)
        u.locked = static_cast<int>(std::floor(clampTo(*n, 0, 1)));
    else {
        // A floor the tower does not have (below the basement or above the top) is no floor.
        const double f = std::floor(*n);
        // Compared as a double before the cast, and against numFloors, which must therefore be
        // loaded already. With 6 floors, 6.7 gives 6 and 7 gives 0.
        u.assignedfloor = f >= 0 && f <= rec.numFloors ? static_cast<int>(f) : 0;
    }
}

} // namespace

std::span<const ProgressKey> progressKeys() {
    return kProgressKeys;
}

SaveKey SaveKey::unitFloor(size_t i) {
    return SaveKey("floorunits[" + std::to_string(i) + "].assignedfloor");
}

SaveKey SaveKey::unitLocked(size_t i) {
    return SaveKey("floorunits[" + std::to_string(i) + "].locked");
}

// The check comes before the construction because the private constructor cuts a name to fit its
// buffer. A unit key past the catalogue is still accepted; writeKey then skips it.
std::optional<SaveKey> SaveKey::lookup(std::string_view name) {
    if (!isProgressKey(std::string(name))) return std::nullopt;
    return SaveKey(std::string(name));
}

SaveKey SaveKey::booster(int k) {
    return SaveKey("boosters[" + std::to_string(k) + "]");
}

SaveKey SaveKey::boosterCtr(int k) {
    return SaveKey("boosterCtrs[" + std::to_string(k) + "]");
}

std::optional<double> toNumber(const nlohmann::json& v) {
    double d;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.empty() || s.size() > 64) return std::nullopt;
        const char* begin = s.c_str();
        char* end = nullptr;
        errno = 0;
        d = std::strtod(begin, &end);
        if (end == begin || errno == ERANGE) return std::nullopt;
        // strtod skips leading blanks but not trailing ones, so " 12 " needs this loop to be read
        // as 12; "12 x" is still refused.
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
            ++end;
        if (*end != '\0') return std::nullopt;
    } else {
        return std::nullopt;
    }
    // strtod reads texts such as "inf" and "nan" without an error, so they are caught here.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Uses startup, not fallback: numSkillPts starts at 0 here, while loadData gives 1 when the key is
// absent. The catalogue and totalStores are left alone.
void resetToStartupValues(ProgressRecord& rec) {
    for (const ProgressKey& k : kProgressKeys) {
        if (k.kind == KeyKind::Text)
            k.s(rec).clear();
        else if (k.kind == KeyKind::Real)
            k.d(rec) = k.startup;
        else
            k.i(rec) = static_cast<int>(k.startup);
    }
    // These run values have no save key, so the loop above does not reach them.
    rec.event.type = rec.event.unitID = 0;
    rec.event.gfx.clear();
    rec.challenge.limit = rec.challenge.lines = rec.challenge.unlockWhat = 0;
    rec.challenge.str1.clear();
    rec.challenge.str2.clear();
    rec.challenge.showProgress = rec.challenge.reseteveryRound = false;
}

void loadData(ProgressRecord& rec, const SaveStore& settings) {
    for (const ProgressKey& k : kProgressKeys)
        assignFrom(k, rec, settings.get(k.key));
    // Skill points the player owns can never exceed what the shop sells; the unspent ones go first.
    int levels = rec.valSpeed + rec.valCapacity + rec.valFeatures;
    // With 12 points in levels and 6 unspent, 3 unspent remain.
    if (rec.numSkillPts + levels > kMaxSkillPoints) rec.numSkillPts = std::max(0, kMaxSkillPoints - levels);
    // Runs after the table keys because assignUnit checks floors against the loaded numFloors.
    for (size_t i = 1; i < rec.floorunits.size(); ++i) {
        std::string base = "floorunits[" + std::to_string(i) + "]";
        if (auto v = settings.get(base + ".assignedfloor")) assignUnit(rec, i, false, *v);
        if (auto v = settings.get(base + ".locked")) assignUnit(rec, i, true, *v);
    }
}

nlohmann::json readKey(const ProgressRecord& rec, const std::string& key) {
    // The fields are only copied out below, so rec stays unchanged.
    auto& r = const_cast<ProgressRecord&>(rec); // the accessors serve reading and writing
    if (const ProgressKey* k = findKey(key)) {
        switch (k->kind) {
        case KeyKind::Text:
            return k->s(r);
        case KeyKind::Real:
            return numberJson(k->d(r));
        default:
            return k->i(r);
        }
    }
    size_t i;
    bool isLocked;
    if (parseUnitKey(key, i, isLocked) && i < rec.floorunits.size())
        return isLocked ? rec.floorunits[i].locked : rec.floorunits[i].assignedfloor;
    return nullptr;
}

void writeKey(const ProgressRecord& rec, SaveStore& settings, const SaveKey& key) {
    const std::string name = key.str();
    nlohmann::json v = readKey(rec, name);
    if (v.is_null()) return; // not a key of the record (a unit the catalogue does not have)
    settings.set(name, v);
}

std::optional<nlohmann::json> storedValue(const SaveStore& settings, const SaveKey& key) {
    return settings.get(key.str());
}

bool isProgressKey(const std::string& key) {
    size_t i;
    bool isLocked;
    return findKey(key) || parseUnitKey(key, i, isLocked);
}

// True means the key is known, not that the value was taken. A null gives a table key its loadData
// default, but leaves a unit's field as it was.
bool assignKey(ProgressRecord& rec, const std::string& key, const nlohmann::json& value) {
    if (const ProgressKey* k = findKey(key)) {
        assignFrom(*k, rec, value.is_null() ? std::nullopt : std::optional<nlohmann::json>(value));
        return true;
    }
    size_t i;
    bool isLocked;
    if (parseUnitKey(key, i, isLocked) && i < rec.floorunits.size()) {
        assignUnit(rec, i, isLocked, value);
        return true;
    }
    return false;
}

nlohmann::json progressDump(const ProgressRecord& rec) {
    nlohmann::json j = nlohmann::json::object();
    for (const ProgressKey& k : kProgressKeys)
        j[k.key] = readKey(rec, k.key);
    for (size_t i = 1; i < rec.floorunits.size(); ++i) {
        std::string base = "floorunits[" + std::to_string(i) + "]";
        j[base + ".assignedfloor"] = rec.floorunits[i].assignedfloor;
        j[base + ".locked"] = rec.floorunits[i].locked;
    }
    return j;
}

void writeEndOfDay(const ProgressRecord& rec, SaveStore& settings, bool bonusDay) {
    if (!bonusDay) {
        static constexpr SaveKey kFlags[] = {"boughtAlready.newfloor", "boughtAlready.lobby",
                                             "boughtAlready.store", "boughtAlready.ad"};
        for (const SaveKey& k : kFlags)
            writeKey(rec, settings, k);
    }
    static constexpr SaveKey kDay[] = {"boosters[1]",    "boosters[2]",    "boosters[3]",    "boosters[4]",
                                       "boosterCtrs[1]", "boosterCtrs[2]", "boosterCtrs[3]", "boosterCtrs[4]",
                                       "event.status",   "challenge.num",  "challenge.ctr",  "numSkillPts",
                                       "numDays",        "curXP",          "roundCtr",       "netWorth"};
    for (const SaveKey& k : kDay)
        writeKey(rec, settings, k);
}

// Flags and stock are saved together because arming moves a unit between them; saving just one
// side would lose or double that unit on the next load.
void saveWorkshop(const ProgressRecord& rec, SaveStore& settings) {
    static constexpr SaveKey kWorkshop[] = {
        "boosters[1]",    "boosters[2]",    "boosters[3]",    "boosters[4]", "boosterCtrs[1]",
        "boosterCtrs[2]", "boosterCtrs[3]", "boosterCtrs[4]", "valSpeed",    "valCapacity",
        "valFeatures",    "valRAM",         "numSkillPts"};
    for (const SaveKey& k : kWorkshop)
        writeKey(rec, settings, k);
}

} // namespace hl
