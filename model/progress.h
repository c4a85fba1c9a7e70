// The progress record: the player's saved game, one field per save key.
//
// Every key is listed once, in kProgressKeys (progress.cpp), with its field, its start-up value and
// its loadData default; loading, writing one key, the new-game path and the driver's dump all read
// that one table. Arrays are 1-based like the keys: boosters[1] is the key "boosters[1]".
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
// Every key of the record, in load order. The per-unit keys follow the catalogue and are not listed.
const std::vector<ProgressKey>& progressKeys();

// A save value as a number: a number, or a text that reads whole as a finite number.
std::optional<double> toNumber(const nlohmann::json& v);

// Fills the whole record from the store (defaults for absent or non-numeric values, clamped to the
// ranges the game can use), then overlays each catalogue unit's assignedfloor and locked.
void loadData(ProgressRecord& rec, const SaveStore& settings);
// Sets the start-up values of the record (before anything is read).
void resetToStartupValues(ProgressRecord& rec);
// Writes one key, its value taken from the record by the key table ("numSkillPts", "boosters[2]",
// "tutorials.firstVIP", "floorunits[7].assignedfloor").
void writeKey(const ProgressRecord& rec, SaveStore& settings, const std::string& key);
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
