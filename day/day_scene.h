// The day scene `game`: the values the day is built from, and the scene, which owns its parts.
//
// Sections: the scene.
//
// The day is made of components that own their state, each in its own file: the layers
// (day/layers.h: one group per layer, made first, in the draw order), StatusBar (the bar, score,
// clock, counters and rising fare), Scenery (the sky and land), Tower (the bands, roof, billboard,
// crane and bird), Panels (start panel, pause, report, share), Weather (storm clouds, rain, the
// rain sound), SkyVisitors (the flyer, the alien ship and the kaiju), Visitors (the fugitive case),
// Challenges (the day's challenge and its celebration), Mood (the night and weather layers), Cues
// (the shape cues), Lift (the car, its passengers, the remembered floors and both lists) and Riders
// (the walker coming in, the queues, the walk to the units, the stop totals and the building's
// count), DayPause (paused, a lesson up), DayClock (the minute, the three day timers, closing time,
// the end), Scoring (the tally), EventDraw (the minute's special event) and LessonCard (the card
// up). The others read a component through its const views and ask things of it through its calls;
// what happened goes to every part that cares as a day event (day/day_events.h, the scene's
// `events`). What the day's set-up alone writes is its facts (day/day_facts.h), which the parts
// read; the scene itself keeps the minute tick and a rider's arrival home, whose steps reach
// several parts. Floors are numbered 1 (basement), 2 (ground floor) and up; every per-floor array
// is indexed by floor number (index 0 unused).
#pragma once

#include "day/card.h"
#include "day/challenges.h"
#include "day/clock.h"
#include "day/cues.h"
#include "day/day_basics.h"
#include "day/day_events.h"
#include "day/day_facts.h"
#include "day/day_sound.h"
#include "day/events.h"
#include "day/layers.h"
#include "day/lift.h"
#include "day/mood.h"
#include "day/panels.h"
#include "day/pause.h"
#include "day/rider.h"
#include "day/riders.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "day/sky_visitors.h"
#include "day/status_bar.h"
#include "day/visitors.h"
#include "day/weather.h"
#include "game/game.h"
#include "model/tuning.h"
#include "platform/core/engine.h"
#include "tower/tower.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hl {

// ---- visitors (run by the visitor, sky-visitor and challenge code) ----------------------------

// ---- the scene -------------------------------------------------------------------------------

// The scene is the day's facts (day/day_facts.h) as well: the parts are handed them as a const
// DayFacts&.
class DayScene : public Scene, public SceneCommands, public PreferencesListener, public DayFacts {
  public:
    explicit DayScene(Game& g);
    ~DayScene() override;

    void build() override; // the constructor's steps, in order
    void destroyed() override;
    std::string dumpKey() const override { return "day"; }
    void dump(nlohmann::json& out) const override;
    // A delivered rider's walk ended at its unit on floor, at x, y: it leaves the building's count,
    // the stop's fare rises when it was the last walker there, and the day hears of it.
    void riderHome(int floor, int kind, float x, float y);
    // Starts the day's three repeating timers: the minute tick, the arrival timer and the loading timer.
    void startTimers();
    // The driver's scene commands: `spawn FLOOR DEST KIND`, `arrivals off|on`.
    bool sceneCommand(const std::string& name, const std::vector<std::string>& args,
                      std::string& error) override;
    // Shape cues switched on or off: the markers, badges and faces follow at once.
    void preferencesChanged() override;

    Game& g;
    Engine& eng;
    DaySound sound{g}; // switched by the sfx flag when the scene is built
    DayBasics basics{eng, g, layers, *this, sound};
    DayFlow flow{pause, card, clock, events};
    void playSfx(const std::string& name) const { sound.play(name); }

    // -- visitors --
    SkyVisitors sky{SkyVisitorLinks{basics, flow, visitors, tower, view}};
    Visitors visitors{basics, pause, card, clock, lift};
    Mood mood{basics, tower, scenery};
    Cues cues{basics, challenges, riders, status};
    Challenges challenges{
        ChallengeLinks{basics, pause, card, scoring, lift, panels, clock, riders, tower, sky, cues}};
    // The day's events go to its parts in this order (see the constructor).
    DayEventHub events;
    DayPause pause{eng, events};

    // -- clock --
    DayClock clock{eng, tuning};

    // -- lift and riders --
    Lift lift{LiftLinks{basics, flow, cues, riders, challenges, panels, scoring, status, tower}};
    Riders riders{RiderLinks{basics, clock, pause, card, scenery, tower, challenges, lift, visitors,
                             [this](int floor, int kind, float x, float y) { riderHome(floor, kind, x, y); },
                             sky, cues, events}};

    // -- groups and handles --
    DayLayers layers; // made first, in the draw order
    EventDraw eventDraw{g, events, clock, sky, visitors};
    LessonCard card{eng, layers, [this](const std::string& s) { playSfx(s); }};
    StatusBar status{eng, g.run, layers, *this, [this] { panels.togglePause(); }};
    Weather weather;
    Scenery scenery{basics, tower, [this] { stormEnds(); }};
    Tower tower{
        basics,
        TowerLinks{[this](int f, Node& band, const TouchEvent& e) { return lift.floorTouch(f, band, e); },
                   [this] { panels.birdShare(); }},
        clock};
    Panels panels{PanelsNeeds{basics, pause, clock, scoring, status, tower, weather, challenges, sky,
                              visitors, scenery, riders, card, [this] { startTimers(); },
                              [this] { return shortScreen(); }}};
    Scoring scoring{g, tuning, status, riders, visitors, [this](const std::string& s) { playSfx(s); }};

    // -- shared helpers --
    // Random draw from lo to hi, both included, from the game's shared generator.
    int rnd(int lo, int hi);
    bool panelOpen() const { return panels.open(); }
    // Whether the display is one of the 480-point screens (960, 1024 or 2048 pixels high).
    bool shortScreen() const;

  private:
    // One minute tick (every 100 ms while the day runs).
    void minuteTick();
    // The storm ends at the sky's stage 1 (the flood, which rises then, is the scenery's): the
    // clouds go, the sky's clouds show whole again, the fading drops sink under the tower.
    void stormEnds();
};

} // namespace hl
