/*
 * Builds the record's 1-based unit list from the fixed rows of unitRows, and derives each unit's
 * two art file names from its type and unitID.
 */
#include "model/catalogue.h"

#include "model/unit_table.h"

namespace hl {

void initUnitList(ProgressRecord& rec, int valLobby) {
    if (valLobby < 1) valLobby = 1;
    if (valLobby > 5) valLobby = 5;
    const auto& rows = unitRows();
    rec.floorunits.assign(1, FloorUnit{}); // index 0 stays unused
    for (size_t i = 0; i < rows.size(); ++i) {
        const UnitRow& r = rows[i];
        FloorUnit u{r.title,   r.subtitle,      r.category,
                    r.special, r.locked,        r.type,
                    r.unitID,  r.assignedfloor, static_cast<int>(i + 1)};
        if (r.type == 1) { // the lobby carries the current level's name and art
            u.title = lobbyTitle(valLobby);
            u.subtitle = lobbySubtitle(valLobby);
            u.unitID = valLobby;
        }
        rec.floorunits.push_back(std::move(u));
    }
    // The number of rows, not the vector's size, so it equals the last valid index. loadData uses
    // it as the upper limit of availableStore1.
    rec.totalStores = static_cast<int>(rows.size());
}

std::string unitIconPath(const FloorUnit& u) {
    return "art/icon_" + std::to_string(u.type) + "_" + std::to_string(u.unitID) + ".png";
}

std::string unitFloorPath(const FloorUnit& u) {
    return "art/tower_" + std::to_string(u.type) + "_" + std::to_string(u.unitID) + ".png";
}

} // namespace hl
