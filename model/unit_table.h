// The floor-unit catalogue's fixed rows, shared by the game (initUnitList) and by the asset
// generator, which draws each unit's floor and icon from the same table. Standard library only.
#pragma once

#include <vector>

namespace hl {

struct UnitRow {
    const char* title;
    const char* subtitle;
    const char* category;
    int special, locked, type, unitID, assignedfloor;
};

// Catalogue rows 1..N in order (index 0 is row 1). Row 2 is the lobby: its title and subtitle are
// placeholders here; take them from lobbyTitle/lobbySubtitle for the current lobby level.
const std::vector<UnitRow>& unitRows();

// Lobby texts for levels 1 to 5 (levels outside are clamped).
const char* lobbyTitle(int level);
const char* lobbySubtitle(int level);

// One unit family: its type number, its planner category and a short art theme word.
struct UnitFamily {
    int type;
    const char* category;
    const char* theme;
};

// Families 0 to 9 in type order.
const std::vector<UnitFamily>& unitFamilies();

// The family of a type, or nullptr.
const UnitFamily* findFamily(int type);

} // namespace hl
