// The progress record: the player's saved game, one field per save key.
//
// Every key is listed once, in kProgressKeys (below), with its field, its start-up value and its
// loadData default; loading, writing one key, the new-game path and the driver's dump all read
// that one table, and the code names a key through SaveKey, checked against it when it compiles. Arrays are
// 1-based like the keys: boosters[1] is the key "boosters[1]".
#pragma once

#include <array>
#include <string>
#include <vector>

namespace hl {

struct Tutorials {
    int intro = 0, balloons = 0, destfloor = 0, firstday = 0, firstchopper = 0, firstrelative = 0,
        firstfugitive = 0, firstAlien = 0, firstKaiju = 0, twitter = 0, firstVIP = 0, upgrade = 0, store = 0,
        collection = 0;
};

struct BoughtAlready {
    int store = 0, newfloor = 0, lobby = 0, ad = 0;
};

struct EventRecord {
    int status = 0;           // persisted: 0 none, 1 floor added, 2 lobby bought, 3 office meetup
    int type = 0, unitID = 0; // run values
    std::string gfx;          // newsflash icon
};

struct ChallengeRecord {
    int num = 1, ctr = 0; // persisted
    // run values, set by the challenge set-up
    int limit = 0;
    std::string str1, str2;
    int lines = 0;
    int unlockWhat = 0;
    bool showProgress = false, reseteveryRound = false;
};

// One catalogue row (the floor-unit catalogue).
struct FloorUnit {
    std::string title, subtitle, category;
    int special = 0, locked = 0, type = 0, unitID = 0, assignedfloor = 0, id = 0;
};

struct ProgressRecord {
    int sfx = 0, music = 0;
    int numSkillPts = 0, numDays = 1, numFloors = 4, numBoosters = 1;
    double netWorth = 0;
    int followed_twitter = 0, like_fbpage = 0;
    int valSpeed = 0, valCapacity = 0, valFeatures = 0, valRAM = 1, valLobby = 1;
    EventRecord event;
    double curXP = 0;
    int roundCtr = 0, ratedapp = 0;
    double timePlayed = 0;
    ChallengeRecord challenge;
    std::array<int, 5> boosters{0, 0, 0, 0, 0};    // [1..4]
    std::array<int, 5> boosterCtrs{0, 1, 0, 0, 0}; // [1..4]
    Tutorials tutorials;
    int availableStore1 = 0;
    std::string availableStoreImage;
    BoughtAlready boughtAlready;
    int endgame1 = 0, endgame2 = 0;
    // The catalogue, 1-based: floorunits[0] is unused. Its assignedfloor and locked are persisted.
    std::vector<FloorUnit> floorunits = std::vector<FloorUnit>(1);
    int totalStores = 0;
};

} // namespace hl

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <span>
#include <string_view>

namespace hl {

class SaveStore;

// One save key of the record: how to reach its field, its start-up value, its loadData default and
// the range the game can use (loadData keeps every value inside it).
enum class KeyKind { Flag, Int, Real, Text };
struct ProgressKey {
    const char* key;
    KeyKind kind;
    int& (*i)(ProgressRecord&);         // Flag, Int
    double& (*d)(ProgressRecord&);      // Real
    std::string& (*s)(ProgressRecord&); // Text
    double startup, fallback;           // start-up value; loadData default
    double lo, hi;                      // valid range; hi < 0: up to the catalogue's last index
    bool numeric;                       // a number stored as text converts (not for sfx, music)
};

// The most skill points a player can own, spent and unspent (the shop sells no more).
inline constexpr int kMaxSkillPoints = 15;

inline constexpr double kMaxCount = 1e9;  // whole-number counters
inline constexpr double kMaxMoney = 1e15; // money and seconds; stays exact in a double and an int64

#define HL_INT(field) [](ProgressRecord& r) -> int& { return r.field; }, nullptr, nullptr
#define HL_REAL(field) nullptr, [](ProgressRecord& r) -> double& { return r.field; }, nullptr
#define HL_TEXT(field) nullptr, nullptr, [](ProgressRecord& r) -> std::string& { return r.field; }
#define HL_FLAG(key, field)                                                                                  \
    { key, KeyKind::Flag, HL_INT(field), 0, 0, 0, 1, true }
#define HL_TUTORIAL(name) HL_FLAG("tutorials." #name, tutorials.name)

// Every key of the record, in load order. The per-unit keys follow the catalogue and are not listed.
inline constexpr ProgressKey kProgressKeys[] = {
    // key, kind, field, start-up, default, lo, hi, converted from text
    {"sfx", KeyKind::Flag, HL_INT(sfx), 0, 0, 0, 1, false},
    {"music", KeyKind::Flag, HL_INT(music), 0, 0, 0, 1, false},
    {"numSkillPts", KeyKind::Int, HL_INT(numSkillPts), 0, 1, 0, kMaxSkillPoints, true},
    {"numDays", KeyKind::Int, HL_INT(numDays), 1, 1, 1, kMaxCount, true},
    {"numFloors", KeyKind::Int, HL_INT(numFloors), 4, 4, 4, 10, true},
    {"numBoosters", KeyKind::Int, HL_INT(numBoosters), 1, 1, 1, 4, true},
    {"netWorth", KeyKind::Real, HL_REAL(netWorth), 0, 0, 0, kMaxMoney, true},
    HL_FLAG("followed_twitter", followed_twitter),
    HL_FLAG("like_fbpage", like_fbpage),
    {"valSpeed", KeyKind::Int, HL_INT(valSpeed), 0, 0, 0, 5, true},
    {"valCapacity", KeyKind::Int, HL_INT(valCapacity), 0, 0, 0, 5, true},
    {"valFeatures", KeyKind::Int, HL_INT(valFeatures), 0, 0, 0, 5, true},
    {"valRAM", KeyKind::Int, HL_INT(valRAM), 1, 1, 1, 3, true},
    {"valLobby", KeyKind::Int, HL_INT(valLobby), 1, 1, 1, 5, true},
    {"event.status", KeyKind::Int, HL_INT(event.status), 0, 0, 0, 3, true},
    {"curXP", KeyKind::Real, HL_REAL(curXP), 0, 0, 0, kMaxMoney, true},
    {"roundCtr", KeyKind::Int, HL_INT(roundCtr), 0, 0, 0, kMaxCount, true},
    HL_FLAG("ratedapp", ratedapp),
    {"timePlayed", KeyKind::Real, HL_REAL(timePlayed), 0, 0, 0, kMaxMoney, true},
    {"challenge.num", KeyKind::Int, HL_INT(challenge.num), 1, 1, 1, 61, true},
    {"challenge.ctr", KeyKind::Int, HL_INT(challenge.ctr), 0, 0, 0, kMaxCount, true},
    HL_FLAG("boosters[1]", boosters[1]),
    HL_FLAG("boosters[2]", boosters[2]),
    HL_FLAG("boosters[3]", boosters[3]),
    HL_FLAG("boosters[4]", boosters[4]),
    {"boosterCtrs[1]", KeyKind::Int, HL_INT(boosterCtrs[1]), 1, 1, 0, kMaxCount, true},
    {"boosterCtrs[2]", KeyKind::Int, HL_INT(boosterCtrs[2]), 0, 0, 0, kMaxCount, true},
    {"boosterCtrs[3]", KeyKind::Int, HL_INT(boosterCtrs[3]), 0, 0, 0, kMaxCount, true},
    {"boosterCtrs[4]", KeyKind::Int, HL_INT(boosterCtrs[4]), 0, 0, 0, kMaxCount, true},
    HL_TUTORIAL(intro),
    HL_TUTORIAL(balloons),
    HL_TUTORIAL(destfloor),
    HL_TUTORIAL(firstday),
    HL_TUTORIAL(firstchopper),
    HL_TUTORIAL(firstrelative),
    HL_TUTORIAL(firstfugitive),
    HL_TUTORIAL(firstAlien),
    HL_TUTORIAL(firstKaiju),
    HL_TUTORIAL(twitter),
    HL_TUTORIAL(firstVIP),
    HL_TUTORIAL(upgrade),
    HL_TUTORIAL(store),
    HL_TUTORIAL(collection),
    {"availableStore1", KeyKind::Int, HL_INT(availableStore1), 0, 0, 0, -1, true},
    {"availableStoreImage", KeyKind::Text, HL_TEXT(availableStoreImage), 0, 0, 0, 0, false},
    HL_FLAG("boughtAlready.store", boughtAlready.store),
    HL_FLAG("boughtAlready.newfloor", boughtAlready.newfloor),
    HL_FLAG("boughtAlready.lobby", boughtAlready.lobby),
    HL_FLAG("boughtAlready.ad", boughtAlready.ad),
    HL_FLAG("endgame1", endgame1),
    HL_FLAG("endgame2", endgame2),
};

#undef HL_INT
#undef HL_REAL
#undef HL_TEXT
#undef HL_FLAG
#undef HL_TUTORIAL

std::span<const ProgressKey> progressKeys();

// Not a constant expression, so a SaveKey made from a text that is no key of the table fails to
// build, naming this.
void this_text_is_not_a_save_key();

// A key of the record, as the code names it. One written as a text is looked up in kProgressKeys
// when the code compiles, so a misspelt key does not build; the keys made from a number (the
// boosters, the catalogue's units) have their own constructors.
class SaveKey {
  public:
    consteval SaveKey(const char* name) {
        const std::string_view n(name);
        bool known = false;
        for (const ProgressKey& k : kProgressKeys)
            known = known || n == k.key;
        if (!known || n.size() >= sizeof name_) this_text_is_not_a_save_key();
        for (size_t i = 0; i < n.size(); ++i)
            name_[i] = n[i];
        len_ = n.size();
    }
    // "floorunits[i].assignedfloor", "floorunits[i].locked": catalogue unit i.
    static SaveKey unitFloor(size_t i);
    static SaveKey unitLocked(size_t i);
    // "boosters[k]", "boosterCtrs[k]": booster kind k (1..4).
    static SaveKey booster(int k);
    static SaveKey boosterCtr(int k);
    // A key named at run time (a script's, or one read from the table): nothing when the record
    // has no such key.
    static std::optional<SaveKey> lookup(std::string_view name);

    std::string str() const { return std::string(name_, len_); }

  private:
    explicit SaveKey(const std::string& built) { len_ = built.copy(name_, sizeof name_ - 1); }
    char name_[48]{}; // the longest: a unit key with a 20-digit index
    size_t len_ = 0;
};

// A save value as a number: a number, or a text that reads whole as a finite number.
std::optional<double> toNumber(const nlohmann::json& v);

// Fills the whole record from the store (defaults for absent or non-numeric values, clamped to the
// ranges the game can use), then overlays each catalogue unit's assignedfloor and locked.
void loadData(ProgressRecord& rec, const SaveStore& settings);
// Sets the start-up values of the record (before anything is read).
void resetToStartupValues(ProgressRecord& rec);
// Writes one key, its value taken from the record by the key table ("numSkillPts",
// SaveKey::booster(2), "tutorials.firstVIP", SaveKey::unitFloor(7)).
void writeKey(const ProgressRecord& rec, SaveStore& settings, const SaveKey& key);
// The value the store holds under one key of the record, or nothing.
std::optional<nlohmann::json> storedValue(const SaveStore& settings, const SaveKey& key);
// The value of one key in the record, as the store would hold it; null for an unknown key.
nlohmann::json readKey(const ProgressRecord& rec, const std::string& key);
// Whether key is one of the record's save keys (the table's or a catalogue unit's).
bool isProgressKey(const std::string& key);
// Sets one key in the record from a value (driver's `set`); false for an unknown key.
bool assignKey(ProgressRecord& rec, const std::string& key, const nlohmann::json& value);
// Every key by its save-key name, as in memory (the driver's `progress`).
nlohmann::json progressDump(const ProgressRecord& rec);

// The end-of-day write order (normal or bonus day), after the day's changes were made in memory
// (numDays raised, boosters spent, the next kind unlocked and numBoosters written by
// unlockNextBooster, the four boughtAlready flags reset): on a normal day the four boughtAlready
// flags, then on both kinds of day the four boosters, the four boosterCtrs, event.status,
// challenge.num, challenge.ctr, numSkillPts, numDays, curXP, roundCtr, netWorth.
void writeEndOfDay(const ProgressRecord& rec, SaveStore& settings, bool bonusDay);
// The lift workshop's exit: the four boosters, the four boosterCtrs, valSpeed, valCapacity,
// valFeatures, valRAM, numSkillPts, in that order.
void saveWorkshop(const ProgressRecord& rec, SaveStore& settings);

} // namespace hl
