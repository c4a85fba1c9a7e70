// The day scene `game`: the records every part of the day shares, and the scene itself.
//
// Sections: riders; lift; visitors; tally and tuning; the scene.
//
// The day is moving from plain records on one struct to components that own their state (each a
// DayPart, in its own file): the layers (day/layers.h: one group per layer, made first, in the draw
// order), StatusBar (the bar, score, clock, counters and rising fare), Scenery (the sky and land),
// Tower (the bands, roof, billboard, crane and bird), Panels (start panel, pause, report, share),
// Weather (storm clouds, rain, the rain sound), SkyVisitors (the flyer, the alien ship and the
// kaiju), Visitors (the fugitive case), Challenges (the day's challenge and its celebration), Mood
// (the night and weather layers) and Cues (the shape cues). The others read a component through its
// const views and tell it what happened through its calls. The rest is still shared records here,
// with its behaviour in the files beside this one (clock, events, riders, lift, scoring), each taking
// the scene by reference. Floors are numbered 1 (basement), 2 (ground floor) and up; every per-floor
// array is indexed by floor number (index 0 unused).
#pragma once

#include "day/challenges.h"
#include "day/cues.h"
#include "day/day_events.h"
#include "day/layers.h"
#include "day/mood.h"
#include "day/panels.h"
#include "day/scenery.h"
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

// ---- riders ----------------------------------------------------------------------------------

// One Mippozen. The same record travels from figure to figure: walking in, queued, in the lift,
// walking to the unit.
struct Rider {
    int type = 0;           // kind 1..71
    int curFloor = 0;       // start floor (while walking in)
    int destinationY = 0;   // destination floor
    float destinationX = 0; // the unit's door on the destination floor
    int patience = 0;       // game minutes waited
    Ref<Sprite> figure;
    Ref<Image> balloon;  // while queued
    Ref<Text> destfloor; // the balloon's label, while queued
};

// Kinds by role.
inline bool isRelative(int k) {
    return k == 3 || k == 4;
}
inline bool isFugitive(int k) {
    return k == 5 || k == 6;
}
inline bool isPolice(int k) {
    return k == 7 || k == 8;
}
inline bool isCaseKind(int k) {
    return k >= 5 && k <= 8;
}
inline bool isVIP(int k) {
    return k >= 11 && k <= 20;
}
inline bool isAlienVIP(int k) {
    return k >= 18 && k <= 20;
}

// A rider being created by the arrival step, handed to the visitor hooks before it is made.
struct ArrivalDraft {
    int startFloor = 0;
    int kind = 0;
    int destination = 0;
    bool wantCard = false;  // a first-time visitor card follows (set by the visitor hook)
    bool fromFlyer = false; // dropped off by the landed sky flyer (walks in from its x)
};

// Queue slots per floor.
inline constexpr int kQueueSlots = 6;
// Rider figures are 30 x 35 points; queue places are 4 points less than a figure apart.
inline constexpr float kFigureW = 30, kFigureH = 35;

// ---- lift ------------------------------------------------------------------------------------

struct ListMarker {
    Ref<Image> image;
    Ref<Text> label;
    Ref<Image> cue;     // the kind's symbol, with shape cues on
    std::string cueArt; // its art path, "" for none
};

struct LiftRecord {
    int curFloor = 2; // the floor it stands at, or travels to
    int capacity = 3;
    int numPassengers = 0;
    std::vector<Rider> passengers; // sorted by destination, highest first, stable
    std::vector<int> requests;     // remembered floors, oldest first
    // display
    Ref<Image> image;      // the car, chosen by its load
    std::string imagePath; // the car's art path now shown
    Ref<Sprite> benno;
    Ref<Sprite> cableTop;
    Ref<Sprite> cableBottom;
    Ref<Sprite> emoji;                   // the relative's balloon, while a relative rides
    std::vector<ListMarker> liftList;    // one per passenger, top first
    std::vector<ListMarker> requestList; // one per remembered floor, oldest first
    TransitionId trip;
    TimerId departure;                  // the 200 ms wait before leaving a stop
    float shaftX = 0;                   // centre of the shaft walls
    std::vector<Ref<Image>> shaftWalls; // [floor]
    std::vector<Ref<Text>> shaftLabels; // [floor]

    // [floor]: the dark plate under each label.
    std::vector<Ref<RectShape>> shaftChips;
};

// ---- visitors (run by the visitor, sky-visitor and challenge code) ----------------------------

// ---- tally and tuning ------------------------------------------------------------------------

struct DayTally {
    int score = 0, graphgood = 0, graphbad = 0, graphglength = 0, graphblength = 0, bonus = 0;
    int startfloor = 2;
};

// The values fixed for the day when the scene is built.
struct FloorEntry {
    int type = 0, whichUnit = 0, special = 0;
};

struct Meetup {
    bool on = false;
    int floor = 0, start = 0, end = 0;
};

// ---- the scene -------------------------------------------------------------------------------

class DayScene : public Scene, public SceneCommands, public PreferencesListener {
  public:
    explicit DayScene(Game& g);
    ~DayScene() override;

    void build() override; // the constructor's steps, in order
    void destroyed() override;
    std::string dumpKey() const override { return "day"; }
    void dump(nlohmann::json& out) const override;
    // The driver's scene commands: `spawn FLOOR DEST KIND`, `arrivals off|on`.
    bool sceneCommand(const std::string& name, const std::vector<std::string>& args,
                      std::string& error) override;
    // Shape cues switched on or off: the markers, badges and faces follow at once.
    void preferencesChanged() override;

    Game& g;
    Engine& eng;
    int sfx = 0; // copy of the sfx flag, taken when the scene is built
    void playSfx(const std::string& name);
    // Content area.
    float W = 320, H = 568;

    // -- the day state record --
    bool doneWalking = true, doneMoving = true, doneLoading = true;
    bool gamePaused = false, tutorialmode = false, stillProgressing = false, evaluated = false;
    bool ccDone = false, ccActive = false, showCrane = false, constructLobby = false;
    int relativeStatus = 0;
    bool waitforFugitive = false, waitforPolice = false, caseactive = false, casesolved = false;
    bool makeitRain = false, createFlood = false, floodActive = false;
    bool triggerKaiju = false, kaijuActive = false;
    int shake = 0;
    bool challengeCompleted = false; // the day's challenge result
    bool ended = false;              // End the day has run (it runs once)

    // -- counters --
    int bgCtr = 0, skyCtr = 0, peopleCtr = 0;

    // -- visitors --
    int pendingVisitor = 0; // 1 VIP, 2 relative, 3 flyer out, 4 ship out, 5 case open
    SkyVisitors sky{*this};
    Visitors visitors{*this};
    Mood mood{*this};
    Cues cues{*this};
    Challenges challenges{*this};
    // The day's events go to its parts in this order (see the constructor).
    DayEventHub events;

    // -- tally, clock, tuning --
    DayTally tally;
    int clock = 420;
    Tuning tuning;
    // Record values the day is built from, copied once: a change to the record during the day (a
    // purchase elsewhere, the driver's set) reaches the next day, never this one's queues and art.
    struct Fixed {
        int numFloors = 0;
        int valRAM = 1, valFeatures = 0, valLobby = 0;
    } fixed;
    bool bonusDay = false; // a copy of run.bonuslevel when built
    int dayTheme = 0;      // 0 normal, 1 Halloween, 2 Christmas, 3 space
    int precipitation = 0; // 0 none, 1-2 storm, 3 snow
    Meetup meetup;
    std::vector<FloorEntry> floorTable; // [floor]

    // -- lift and riders --
    LiftRecord lift;
    std::vector<std::deque<Rider>> queues;   // [floor], front first
    std::vector<std::vector<Rider>> walkers; // [floor], walking from the lift to the unit
    std::vector<int> stopTotal;              // [floor]
    Rider walker;                            // the arriving walker (figure null when none)
    bool arrivalsEnabled = true;             // the driver's `arrivals off|on`
    bool arrivalsStopped = false;            // stopped for good after closing time
    int lessonStep = 0;                      // first-day lesson: card awaited or shown, 0 none

    // -- timers --
    TimerId tickTimer, arrivalTimer, loadingTimer;

    // -- tutorial card --
    Ref<Image> card;
    std::string cardPath;

    // -- groups and handles --
    DayLayers layers; // made first, in the draw order
    StatusBar status{*this};
    Weather weather;
    Scenery scenery{*this};
    Tower tower{*this};
    Panels panels{*this};

    // -- shared helpers --
    // Random draw from lo to hi, both included, from the game's shared generator.
    int rnd(int lo, int hi);
    bool panelOpen() const { return panels.open(); }
    // Whether the display is one of the 480-point screens (960, 1024 or 2048 pixels high).
    bool shortScreen() const;
};

// Vertical centre of floor n's band, by the tower's layout rule.
inline float floorY(const DayScene& d, int n) {
    TowerLayout lay;
    lay.floorht = d.tower.floorht();
    lay.bottomflr = d.tower.bottomflr();
    return lay.floorY(n);
}

// Shows a tutorial card centred on the screen: a press plays sfx_step, the release removes the card
// and calls onRelease. Its touchable name is the art file's base name ("tut1").
void showCard(DayScene& d, const std::string& path, std::function<void()> onRelease);
// Removes the card now up, if any (no callback).
void removeCard(DayScene& d);
// Starts the day's three repeating timers: the minute tick, the arrival timer and the loading timer.
void startDayTimers(DayScene& d);

} // namespace hl
