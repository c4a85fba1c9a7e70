// What a day is built with and keeps until it ends: the content size, the record values copied
// when it starts, its theme and weather kind, the floor table and the tuning. The scene fills them
// in while it builds and nothing changes them afterwards, so a part reads them through a const
// reference and never needs the scene for them.
#pragma once

#include "model/tuning.h"

#include <vector>

namespace hl {

struct FloorEntry {
    int type = 0, whichUnit = 0, special = 0;
};

struct Meetup {
    bool on = false;
    int floor = 0, start = 0, end = 0;
};

struct DayFacts {
    // Content area.
    float W = 320, H = 568;
    // Record values the day is built from, copied once: a change to the record during the day (a
    // purchase elsewhere, the driver's set) reaches the next day, never this one's queues and art.
    struct Fixed {
        int numFloors = 0;
        int valRAM = 1, valFeatures = 0, valLobby = 0;
    } fixed;
    Tuning tuning;
    bool bonusDay = false; // a copy of run.bonuslevel when built
    int dayTheme = 0;      // 0 normal, 1 Halloween, 2 Christmas, 3 space
    int precipitation = 0; // 0 none, 1-2 storm, 3 snow
    bool showCrane = false, constructLobby = false, createFlood = false;
    Meetup meetup;
    std::vector<FloorEntry> floorTable; // [floor]
};

} // namespace hl
