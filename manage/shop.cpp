/*
 * Keeps the rules of the upgrade shop: what is offered, what a purchase changes, and how a visit
 * is undone. buildUpgradeList() turns the record into rows, and buyItem() checks the same limits
 * again before it takes money. Each purchase is added to the ShopVisit, which undoVisit() needs to
 * reverse it, so both must be given the same visit. The boughtAlready flags hold floor, lobby and
 * store to one purchase each until they are cleared. Changes are made in the record and their keys
 * written straight away.
 */
#include "manage/shop.h"

#include "game/game.h"
#include "game/settings.h"
#include "manage/free_rewards.h"
#include "model/catalogue.h"

#include <cstdint>

namespace hl {

int ownedSkillPoints(const ProgressRecord& rec) {
    // Moving a point from numSkillPts into a level leaves the sum unchanged, so neither the cap
    // nor the price depends on how points are spent. With 2 unspent and levels 1, 0 and 1 the
    // result is 4.
    return rec.numSkillPts + rec.valSpeed + rec.valCapacity + rec.valFeatures;
}

bool canAddFloor(const ProgressRecord& rec) {
    if (rec.boughtAlready.newfloor != 0) return false;
    // A spare unit is required so that buyItem() can fill the new floor at once.
    for (size_t i = 3; i < rec.floorunits.size(); ++i)
        if (rec.floorunits[i].locked == 0 && rec.floorunits[i].assignedfloor == 0) return true;
    return false;
}

const FloorUnit* unitOnOffer(const ProgressRecord& rec) {
    const int n = rec.availableStore1;
    // An availableStore1 of 0, as a store purchase leaves it, falls below 3 and means no offer.
    // The pointer refers into rec.floorunits and is valid only while that vector is not resized.
    if (n < 3 || n >= static_cast<int>(rec.floorunits.size())) return nullptr;
    return &rec.floorunits[n];
}

bool pickAvailableStore(ProgressRecord& rec, Settings& settings, const std::function<int(int, int)>& draw) {
    const int last = static_cast<int>(rec.floorunits.size()) - 1;
    bool anyLocked = false;
    for (int i = 3; i <= last; ++i)
        anyLocked = anyLocked || rec.floorunits[i].locked != 0;
    // Without this the loop below would never end once everything is unlocked. It also covers a
    // catalogue with no entry from 3 on.
    if (!anyLocked) return false;
    int n = 0;
    do {
        // The range is tested before the entry is read, so a stray draw cannot index outside the
        // catalogue. If only entry 5 is locked, draws of 3, 6 and 5 stop at the third.
        n = draw(3, last);
    } while (n < 3 || n > last || rec.floorunits[n].locked == 0);
    rec.availableStore1 = n;
    rec.availableStoreImage = unitIconPath(rec.floorunits[n]);
    writeKey(rec, settings, "availableStore1");
    writeKey(rec, settings, "availableStoreImage");
    return true;
}

std::vector<ShopRow> buildUpgradeList(const ProgressRecord& rec, const RunValues& run) {
    std::vector<ShopRow> rows;
    ShopRow h;
    h.title = "AVAILABLE UPGRADES";
    h.itemtype = 2;
    rows.push_back(h);

    const int owned = ownedSkillPoints(rec);
    if (owned < kMaxSkillPoints) {
        ShopRow r;
        r.title = "Skill Point";
        r.subtitle = "Buy 1 skill point";
        r.image = "art/icon_skpt.png";
        r.price = skillPointPrice(owned);
        r.item = ShopItem::SkillPoint;
        rows.push_back(r);
    }
    if (rec.numFloors < kMaxFloors) {
        ShopRow r;
        r.title = "New Floor";
        // The row stays in the list even when no floor can be added; the subtitle gives the
        // reason, and buyItem() refuses with FloorNotPossible.
        r.subtitle = canAddFloor(rec) ? "Add a new Tower floor" : "Unlock more stores first";
        r.image = "art/icon_newfloor.png";
        r.price = newFloorPrice(rec.numFloors);
        r.item = ShopItem::NewFloor;
        rows.push_back(r);
    }
    if (rec.boughtAlready.lobby == 0) {
        // No value from lobbyOffer() means no row.
        if (auto offer = lobbyOffer(rec.valLobby, rec.numDays)) {
            ShopRow r;
            r.title = offer->title;
            r.subtitle = "Earn more Mippo Yens!";
            r.image = "art/icon_1_1.png";
            r.price = offer->price;
            r.item = ShopItem::Lobby;
            rows.push_back(r);
        }
    }
    if (rec.boughtAlready.store == 0) {
        if (const FloorUnit* u = unitOnOffer(rec)) {
            ShopRow r;
            r.title = u->title;
            r.subtitle = u->subtitle;
            r.image = unitIconPath(*u);
            r.price = unitPrice(*u);
            r.item = ShopItem::Store;
            rows.push_back(r);
        }
    }
    appendFreeRows(rows, rec, run);
    // Numbered last so that the free rows are counted too and the ids have no gaps.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].id = static_cast<int>(i + 1);
    return rows;
}

Purchase buyItem(ProgressRecord& rec, Settings& settings, ShopVisit& visit, ShopItem item, int price) {
    Purchase p;
    // Tested before the money, so a player who lacks both a spare unit and the price hears about
    // the unit.
    if (item == ShopItem::NewFloor && (!canAddFloor(rec) || rec.numFloors >= kMaxFloors)) {
        p.result = BuyResult::FloorNotPossible;
        return p;
    }
    if (rec.curXP < price) {
        p.result = BuyResult::NotEnoughMoney;
        return p;
    }
    // The offer may have gone since the row was drawn (a stale tap): refuse without charging.
    const FloorUnit* offered = unitOnOffer(rec);
    if (item == ShopItem::Store && (!offered || offered->locked == 0 || rec.boughtAlready.store != 0))
        return p;
    if (item == ShopItem::Lobby && (rec.valLobby >= 5 || rec.boughtAlready.lobby != 0)) return p;
    if (item == ShopItem::SkillPoint && ownedSkillPoints(rec) >= kMaxSkillPoints) return p;

    p.result = BuyResult::Bought;
    rec.curXP -= price;
    writeKey(rec, settings, "curXP");
    switch (item) {
    case ShopItem::SkillPoint:
        rec.numSkillPts += 1;
        writeKey(rec, settings, "numSkillPts");
        visit.total += price;
        visit.skpts += 1;
        break;
    case ShopItem::NewFloor: {
        rec.numFloors += 1;
        rec.event.status = 1;
        rec.boughtAlready.newfloor = 1;
        writeKey(rec, settings, "boughtAlready.newfloor");
        // Only the first spare unit in catalogue order moves in. Going from 4 floors to 5, it gets
        // assignedfloor 5; canAddFloor() has already made sure that one exists.
        for (size_t i = 3; i < rec.floorunits.size(); ++i) {
            FloorUnit& u = rec.floorunits[i];
            if (u.locked == 0 && u.assignedfloor == 0) {
                u.assignedfloor = rec.numFloors;
                writeKey(rec, settings, SaveKey::unitFloor(i));
                break;
            }
        }
        writeKey(rec, settings, "numFloors");
        writeKey(rec, settings, "event.status");
        visit.total += price;
        visit.floors += 1;
        break;
    }
    case ShopItem::Lobby:
        rec.event.status = 2;
        rec.valLobby += 1;
        // Entry 2 follows the lobby level in memory; only valLobby is written here.
        if (rec.floorunits.size() > 2) rec.floorunits[2].unitID = rec.valLobby;
        writeKey(rec, settings, "valLobby");
        writeKey(rec, settings, "event.status");
        rec.boughtAlready.lobby = 1;
        writeKey(rec, settings, "boughtAlready.lobby");
        visit.total += price;
        visit.lobby += 1;
        if (rec.valLobby == 5) p.achievements.push_back("XW3");
        break;
    case ShopItem::Store: {
        // Copied first, because availableStore1 is cleared below while the number is still needed
        // for the key and the visit.
        const int n = rec.availableStore1;
        FloorUnit& u = rec.floorunits[n];
        u.locked = 0;
        writeKey(rec, settings, SaveKey::unitLocked(n));
        visit.total += price;
        visit.storeID = n;
        rec.boughtAlready.store = 1;
        writeKey(rec, settings, "boughtAlready.store");
        rec.availableStore1 = 0;
        writeKey(rec, settings, "availableStore1");
        int sameType = 0;
        // The unit just unlocked is included. Testing for exactly 5 adds the type's achievement on
        // the fifth unlock and not on later ones: type 2 gives "XW8", type 9 gives "XW15".
        for (size_t i = 3; i < rec.floorunits.size(); ++i)
            if (rec.floorunits[i].locked == 0 && rec.floorunits[i].type == u.type) ++sameType;
        p.achievements.push_back("XW4");
        if (sameType == 5 && u.type >= 2 && u.type <= 9)
            p.achievements.push_back("XW" + std::to_string(u.type + 6));
        break;
    }
    default:
        break;
    }
    return p;
}

void undoVisit(ProgressRecord& rec, Settings& settings, ShopVisit& visit) {
    if (visit.total == 0) return;
    if (visit.skpts > 0) {
        rec.numSkillPts -= visit.skpts;
        writeKey(rec, settings, "numSkillPts");
    }
    if (visit.floors > 0) {
        // Must run before numFloors is lowered, since the new floor is found as the current top
        // one. The unit goes back to standing nowhere.
        for (size_t i = 3; i < rec.floorunits.size(); ++i) {
            if (rec.floorunits[i].assignedfloor == rec.numFloors) {
                rec.floorunits[i].assignedfloor = 0;
                writeKey(rec, settings, SaveKey::unitFloor(i));
                break;
            }
        }
        rec.numFloors -= visit.floors;
        rec.event.status = 0;
        rec.boughtAlready.newfloor = 0;
        writeKey(rec, settings, "boughtAlready.newfloor");
        writeKey(rec, settings, "numFloors");
        writeKey(rec, settings, "event.status");
    }
    if (visit.lobby > 0) {
        rec.valLobby -= visit.lobby;
        if (rec.floorunits.size() > 2) rec.floorunits[2].unitID = rec.valLobby;
        rec.event.status = 0;
        writeKey(rec, settings, "valLobby");
        writeKey(rec, settings, "event.status");
        rec.boughtAlready.lobby = 0;
        writeKey(rec, settings, "boughtAlready.lobby");
    }
    if (visit.storeID > 0) {
        // Puts the same unit back on offer. availableStoreImage needs no change, because the
        // purchase left it alone.
        rec.availableStore1 = visit.storeID;
        writeKey(rec, settings, "availableStore1");
        rec.floorunits[visit.storeID].locked = 1;
        writeKey(rec, settings, SaveKey::unitLocked(visit.storeID));
        rec.boughtAlready.store = 0;
        writeKey(rec, settings, "boughtAlready.store");
    }
    // The refund is one sum: purchases of 200 and 500 give back 700.
    rec.curXP += visit.total;
    writeKey(rec, settings, "curXP");
    // Clearing the visit makes a second call stop at the total test, so nothing is refunded twice.
    visit = ShopVisit{};
}

int endGameCheck(ProgressRecord& rec, Settings& settings,
                 const std::function<void(const std::string&)>& unlock) {
    // If both goals are newly met, this call returns 1 and the next returns 2. The saved flags
    // keep either message from coming back.
    if (rec.numFloors == kMaxFloors && rec.endgame1 == 0) {
        if (unlock) unlock("XW1");
        rec.endgame1 = 1;
        writeKey(rec, settings, "endgame1");
        return 1;
    }
    if (ownedSkillPoints(rec) == kMaxSkillPoints && rec.endgame2 == 0) {
        if (unlock) unlock("XW2");
        rec.endgame2 = 1;
        writeKey(rec, settings, "endgame2");
        return 2;
    }
    return 0;
}

std::string endGameLine(int message) {
    // Every value but 1 gives the skill point line, so the caller must leave out 0 itself.
    return message == 1 ? "all 10 floors!" : "all 15 skill points!";
}

} // namespace hl
