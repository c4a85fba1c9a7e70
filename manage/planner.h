// The tower planner (scene "tower"): which unlocked unit stands on which upper floor. Assignments
// change in the catalogue at once and are saved only by an exit, which needs every floor occupied.
#pragma once

#include "model/progress.h"

#include <string>
#include <vector>

namespace hl {

class Settings;

enum class Direction { Up, Down };

// A floor is free when no catalogue unit names it; the basement never counts as free.
bool floorIsFree(const ProgressRecord& rec, int floor);
// Up: the first free floor above `floor` up to numFloors, else 0 (from 0: the lowest free floor).
// Down: the first free floor below `floor` (from 0: from the top) down to floor 2, else 0.
int nextFreeFloor(const ProgressRecord& rec, int floor, Direction dir);
// Every floor from 2 to numFloors holds at least one unit.
bool allFloorsAssigned(const ProgressRecord& rec);
// Saves "floorunits[N].assignedfloor" of every catalogue entry, 1 to the last.
void saveAssignments(const ProgressRecord& rec, Settings& settings);

// One row of the planner's list: a category heading, or an unlocked placeable unit.
struct PlannerRow {
    bool heading = false;
    std::string title, subtitle, icon;
    int type = 0, unitID = 0, assignedfloor = 0, id = 0;
};
// Entries 3 on, unlocked ones only, in catalogue order, a heading before each change of category.
std::vector<PlannerRow> buildPlannerRows(const ProgressRecord& rec);
// The floor label of a unit row: the floor as the day labels it (assignedfloor - 1), "x" for none.
std::string plannerFloorLabel(int assignedfloor);
// "%i of %i": unlocked placeable units against all placeable units (totalStores - 2).
std::string plannerCounter(const ProgressRecord& rec);

inline constexpr const char* kAssignEveryFloor = "Oops! Please assign a unit to each floor.";

} // namespace hl
