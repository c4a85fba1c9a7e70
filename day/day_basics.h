// What every part of the day is built with: the engine, the game, the day's layers, its facts
// and its sound. The scene makes one and hands it to each part with the rest that part needs.
#pragma once

#include "day/day_facts.h"
#include "day/day_sound.h"
#include "day/layers.h"
#include "game/game.h"
#include "platform/core/engine.h"

namespace hl {

struct DayBasics {
    Engine& eng;
    Game& g;
    const DayLayers& layers;
    const DayFacts& facts;
    const DaySound& sound;
};

} // namespace hl
