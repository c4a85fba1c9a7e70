// What the day's parts are built with: every part with the engine, the game, the day's layers, its
// facts and its sound (DayBasics); those that stop and start the day's flow with its pause, lesson
// card, clock and events (DayFlow). The scene makes one of each and hands them on with the rest a
// part needs.
#pragma once

#include "day/day_facts.h"
#include "day/day_sound.h"
#include "day/layers.h"
#include "game/game.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"

namespace hl {

class DayClock;
class DayEventHub;
class DayPause;
class LessonCard;

struct DayBasics {
    Engine& eng;
    Game& g;
    const DayLayers& layers;
    const DayFacts& facts;
    const DaySound& sound;
};

// Whether the display is one of the 480-point screens (960, 1024 or 2048 pixels high).
inline bool shortScreen(const Game& g, const Engine& eng) {
    const int ph = g.svc.system ? g.svc.system->pixelHeight() : eng.config().displayH;
    return Engine::shortScreen(ph);
}

struct DayFlow {
    DayPause& pause;
    LessonCard& card;
    DayClock& clock;
    DayEventHub& events;
};

} // namespace hl
