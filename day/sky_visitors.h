// Sky visitors: the sky flyer, the alien ship and the kaiju, as the day's component for them.
//
// Sections: the visitors' timings and looks; the visitors.
#pragma once

#include "day/day_events.h"
#include "day/day_facts.h"
#include "day/day_sound.h"
#include "day/layers.h"
#include "game/game.h"
#include "platform/core/engine.h"

#include <string>
#include <vector>

namespace hl {

class DayClock;
class DayEventHub;
class DayPause;
class LessonCard;
class Tower;
class Visitors;
struct ArrivalDraft;

// ---- the visitors' timings and looks ------------------------------------------------------

// Leg durations of the sky flyer (approach, on the roof, lift-off, leaving) and the alien ship
// (descent, beam, rise), in ms.
inline constexpr int kFlyerLegMs[5] = {0, 3000, 2000, 3000, 3000};
inline constexpr int kShipLegMs = 3000;

// The sky flyer's picture and sound for a day theme; n is the variant 1 or 2. Themed pictures only
// on high-resolution displays (the standard-resolution set has only the helicopter).
std::string flyerArt(int dayTheme, bool highRes, int n);
std::string flyerSound(int dayTheme);

// What the flyer and the ship share: one visit through the sky in numbered legs, each a move at
// full length from where the visitor stands, so a pause can cancel a leg and a resume start it again.
struct SkyVisitor {
    Ref<Sprite> image;
    bool active = false;
    bool down = false;   // flyer: standing on the roof; ship: the beamed passenger waits to be created
    int state = 0;       // the leg under way, 0 none
    int channel = -1;    // its sound's channel
    bool paused = false; // silenced and stopped by a pause
    std::vector<TransitionId> moves; // the current leg's transitions
};

struct SkyFlyer : SkyVisitor {
    // Legs: 1 coming down, 2 unloading, 3 lifting off, 4 flying away.
    int VIPctr = 0;
};

struct AlienShip : SkyVisitor {
    // Legs: 1 descending, 2 beaming down, 3 rising.
    Ref<RectShape> alienmask;
    int whichsfx = 0;      // 1 or 2
    int passengerKind = 0; // 18..20
    Ref<Sprite> beam;      // the passenger on its way down / on the roof
};

struct KaijuRecord {
    bool due = false;    // it comes today (from 10:00)
    bool active = false; // on its way through the street
    int shake = 0;       // the screen shake's step, 0 still
    Ref<Image> image;
    int frame = 0; // 1..6
    TimerId timer; // the 100 ms animation timer
    TimerId shakeTimer;
    int shakeCtr = 0;
    float shakeX = 0, shakeY = 0;
};

// The kaiju's walk and the screen shake, as the sky visitors keep them.
struct KaijuWalk {
    int phase = 0;      // 1 walking in, 2 rising, 3 holding, 4 descending, 5 walking out
    int hold = 0;       // ticks held after the last rising frame
    int frameDelay = 0; // ticks since the last frame change
    size_t descentStep = 0;
    float shakeBaseX = 0, shakeBaseY = 0;
    Ref<RectShape> calmVeil; // calmer motion: the shake's gentle dimming in its place
};

// The visitors of the sky and of the street behind the tower: the flyer, the alien ship and the
// kaiju. The day owns one; it keeps their records and pictures, and the rest of the day reads them.
//
// What they need of the day: the pause and the lesson card (the flyer's first landing), the clock
// (the ship holds the arrivals), the events (the ship's passenger landed), the visitors (who is
// pending), the tower (the roof and the ground line) and the scene's view (the kaiju shakes it).
struct SkyVisitorLinks {
    Engine& eng;
    Game& g;
    const DayLayers& layers;
    const DayFacts& facts;
    const DaySound& sound;
    DayPause& pause;
    LessonCard& card;
    DayClock& clock;
    DayEventHub& events;
    Visitors& visitors;
    const Tower& tower;
    const Ref<Group>& view;
};

class SkyVisitors : public DayEvents {
  public:
    explicit SkyVisitors(const SkyVisitorLinks& links) : d_{links, *this} {}
    SkyVisitors(const SkyVisitors&) = delete;
    SkyVisitors& operator=(const SkyVisitors&) = delete;

    // Started by the event selection. Each sets the pending visitor (3 flyer, 4 ship) or the kaiju
    // flags (triggerKaiju cleared, kaijuActive set).
    void startFlyer();
    void startShip();
    void startKaiju();
    // Day set-up: the kaiju comes today.
    void armKaiju();
    // The minute tick's draw: the flyer, the ship or the kaiju begins.
    void eventBegins(int event) override;
    // At each arrival: the landed flyer's VIPs, the alien passenger.
    void onArrival(ArrivalDraft& draft);
    // Pause all (held) / resume all: the kaiju's timer; the flyer and the ship silenced and
    // stopped, or their current legs restarted at full length (the ship's descent keeps the
    // arrival timer held).
    void dayHeld(bool held) override;
    // The sky flyer alone (the challenge celebration).
    void holdFlyer(bool held);

    const SkyFlyer& flyer() const { return flyer_; }
    const AlienShip& ship() const { return ship_; }
    const KaijuRecord& kaiju() const { return kaiju_; }

    // The links and this component, as the legs, the walk and the shake in sky_visitors.cpp take them.
    struct Day : SkyVisitorLinks {
        SkyVisitors& sky;
    };

  private:
    friend struct SkyVisitorsAccess; // the legs, the walk and the shake, in sky_visitors.cpp
    Day d_;
    SkyFlyer flyer_;
    AlienShip ship_;
    KaijuRecord kaiju_;
    KaijuWalk walk_;
};

} // namespace hl
