// The upgrade shop (scene "upgrade"): skill points, a new floor, the next lobby level and the unit on
// offer, bought with money; UNDO takes back everything bought since the screen was opened. The list
// also carries the minigame row and the free rewards (manage/free_rewards.h).
#pragma once

#include "model/prices.h"
#include "model/progress.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class Settings;
struct RunValues;

inline constexpr int kMaxFloors = 10;

// What a list row sells or offers.
enum class ShopItem { Heading, SkillPoint, NewFloor, Lobby, Store, Minigame, VideoAd, Facebook, Twitter };

// One list row. itemtype 1 an offer, 2 a heading; price 0 a FREE button, 1 the GO! button.
struct ShopRow {
    std::string title, subtitle, image;
    int itemtype = 1;
    int price = 0;
    int id = 0; // position in the list, from 1
    ShopItem item = ShopItem::Heading;
};

// The shop visit: what was bought since the screen was built.
struct ShopVisit {
    int total = 0, skpts = 0, floors = 0, lobby = 0, storeID = 0;
};

// Skill points owned: unspent plus the three levels.
int ownedSkillPoints(const ProgressRecord& rec);
// Some unlocked placeable unit stands on no floor, and no floor was bought since the last day.
bool canAddFloor(const ProgressRecord& rec);
// The unit on offer, if availableStore1 names a catalogue entry from 3 on.
const FloorUnit* unitOnOffer(const ProgressRecord& rec);

// Draws locked entries (3 to the last, uniformly, by draw(lo, hi)) until one is drawn; saves
// "availableStore1" and "availableStoreImage". Nothing changes when every unit is unlocked.
// Returns whether a unit was chosen.
bool pickAvailableStore(ProgressRecord& rec, Settings& settings, const std::function<int(int, int)>& draw);

// The rows, in list order, with their ids set. The free rows follow the rules of free_rewards.h.
std::vector<ShopRow> buildUpgradeList(const ProgressRecord& rec, const RunValues& run);

enum class BuyResult { Bought, FloorNotPossible, NotEnoughMoney };
struct Purchase {
    BuyResult result = BuyResult::NotEnoughMoney;
    std::vector<std::string> achievements; // to unlock when signed in, in order
};
// A buy button's steps on the record: the checks, the price taken and "curXP" saved, then the
// item's own changes and saves, and the visit record.
Purchase buyItem(ProgressRecord& rec, Settings& settings, ShopVisit& visit, ShopItem item, int price);
// UNDO's six steps (the caller asks first, and does nothing while visit.total is 0).
void undoVisit(ProgressRecord& rec, Settings& settings, ShopVisit& visit);

// The end-game check on entering: 1 for the ten floors, 2 for the fifteen points, 0 for none. For
// the message chosen, its achievement goes to `unlock` ("XW1", "XW2"), then its flag is set and saved.
// At most one per visit.
int endGameCheck(ProgressRecord& rec, Settings& settings,
                 const std::function<void(const std::string&)>& unlock = nullptr);
// The last line of message 1 or 2.
std::string endGameLine(int message);

inline constexpr const char* kFloorNeedsStore =
    "Oops! You will need to unlock a new Store first in order to add another floor.";
inline constexpr const char* kUndoQuestion =
    "This will undo all your purchases for this session. Are you sure?";

} // namespace hl
