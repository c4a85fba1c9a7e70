// The floor-unit catalogue `floorunits`: every unit that can stand on a floor.
#pragma once

#include "model/progress.h"

#include <string>

namespace hl {

// Fills rec.floorunits from index 1 with the fixed rows (the lobby row named for valLobby), each
// row's id set to its index, and sets totalStores. Replaces rows already present; reads nothing
// from the save store.
void initUnitList(ProgressRecord& rec, int valLobby);

// The icon file of a unit: "art/icon_" type "_" unitID ".png".
std::string unitIconPath(const FloorUnit& u);
// The floor art of a unit: "art/tower_" type "_" unitID ".png".
std::string unitFloorPath(const FloorUnit& u);

} // namespace hl
