// The day's tower scenery and sky: the floor art, the sky's stages, sun, moon, clouds, the
// billboard, the crane and the bird. What the title and the minigame draw too is tower/tower.h.
//
// Sections: the sky counter; the billboard rotation; the day's floors; the day's scenery.
#pragma once

#include "day/day_facts.h"
#include "day/layers.h"
#include "game/game.h"
#include "platform/core/engine.h"
#include "tower/tower.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class DayClock;
class Tower;

// ---- the sky counter -----------------------------------------------------------------------

// One minute tick of the sky counter: bgCtr counts 0..130, then goes back to 0 and skyCtr rises.
// Returns true when the stage changed (skyCtr is then the new stage).
bool advanceSkyCounter(int& bgCtr, int& skyCtr);

// ---- the billboard rotation ----------------------------------------------------------------

// Tower::billboardPhase values.
inline constexpr int kBillboardIdle = 0, kBillboardShowing = 1, kBillboardLeaving = 2;

// The advert after n: 1..numAds, after numAds back to 1.
inline int nextAdvert(int n, int numAds) {
    return n >= numAds ? 1 : n + 1;
}

// ---- the day's floors -------------------------------------------------------------------

// The art of floor n: the unit's sheet, or the construction art on the top floor of a crane day
// and on floor 2 of a lobby-rebuild day.
std::string floorArt(const FloorEntry& unit, int floor, int height, bool showCrane, bool constructLobby);

// ---- the day's scenery ---------------------------------------------------------------------

// The day's sky and land: the two sky gradients, sun, moon and clouds, the city, the flood parked
// behind the ground, the ground and its decorations, and the sky's stages through the day.
class Scenery {
  public:
    // stormEnds: the dawn of a storm day ends the storm.
    Scenery(Engine& eng, Game& g, const DayLayers& layers, const DayFacts& facts, Tower& tower,
            std::function<void()> stormEnds)
        : eng_(eng), g_(g), layers_(layers), facts_(facts), tower_(tower), stormEnds_(std::move(stormEnds)) {}
    Scenery(const Scenery&) = delete;
    Scenery& operator=(const Scenery&) = delete;

    // Built with the day: both gradients, sun, moon, clouds. Measures the floor height and the
    // ground floor into the tower's layout (Tower::setLayout).
    void buildSky();
    // Built with the tower, before its bands: the city, the flood, the ground and its decorations.
    void buildLand(const TowerLayout& lay);
    // Once per minute tick: the sun turns, the sky stage advances, the clouds drift (the mood
    // follows the new stage after this).
    void step();
    // The sky stage change to `stage` (the minute tick reaches it through step).
    void skyStage(int stage);
    // The flood rises to the street, or goes back behind the ground.
    void floodRise() { moveFlood(true); }
    void floodRecede() { moveFlood(false); }
    void setCloudAlpha(float a);
    void tintClouds(Color c);

    // The street's line: the ground's top edge, or the ground floor's bottom while it has no art.
    float groundTop() const;
    // The sky stage: 0 dawn .. 5 night, 6 and on after; it rises every 131 minute ticks.
    int skyStage() const { return skyCtr_; }
    const Sprite* flood() const { return flood_; }
    float floodRestY() const { return floodRestY_; }
    // The flood is up (it keeps riders off the two lowest floors).
    bool flooded() const { return flooded_; }
    const Image* sun() const { return sun_; }
    const RectShape* bgrect() const { return bgrect_; }
    const RectShape* bgrect2() const { return bgrect2_; }

  private:
    void sunRise();
    void moveFlood(bool risen);
    Engine& eng_;
    Game& g_;
    const DayLayers& layers_;
    const DayFacts& facts_;
    Tower& tower_;
    std::function<void()> stormEnds_;
    int bgCtr_ = 0, skyCtr_ = 0;
    bool flooded_ = false;
    Ref<RectShape> bgrect_;
    Ref<RectShape> bgrect2_;
    Ref<Image> sun_;
    Ref<Image> moon_;
    std::array<Cloud, 3> clouds_{};
    Ref<Image> city_;
    Ref<Image> ground_;
    Ref<Image> bit1_;
    Ref<Image> bit2_;
    Ref<Sprite> flood_;
    float floodRestY_ = 0;
};

// What the tower hands on: a touch on floor n's band (the lift's) and the bird's share.
struct TowerLinks {
    std::function<bool(int floor, Node& band, const TouchEvent& e)> floorTouched;
    std::function<void()> birdShared;
};

// The tower the day runs: its floor bands (touchable "floor.n", touches passed on to
// TowerLinks::floorTouched), the roof, the billboard and its adverts, the crane and the bird, and the
// layout the day measures its floors by.
class Tower {
  public:
    // The clock: a billboard stays frozen after the day's end.
    Tower(Engine& eng, Game& g, const DayLayers& layers, const DayFacts& facts, TowerLinks links,
          const DayClock& clock)
        : eng_(eng), g_(g), layers_(layers), facts_(facts), links_(std::move(links)), clock_(clock) {}
    Tower(const Tower&) = delete;
    Tower& operator=(const Tower&) = delete;

    // Built with the day, after the sky and the scenery's land (Scenery::buildLand): the floor
    // bands, roof, billboard, crane and the bird.
    void build();
    // The floor band height and the ground floor's centre, as measured (before build()).
    void setLayout(float floorht, float bottomflr);
    // The layout as measured, over the whole content area.
    TowerLayout layout() const;
    // Vertical centre of floor n's band.
    float floorY(int n) const { return layout().floorY(n); }
    // Counts a minute tick; true on every thirtieth, when the idle animations are due.
    bool idleTick();
    // The bird plays "blink" or "whistle".
    void birdIdle();
    // The day starts: advert 1 plays "display", in front of the others.
    void startBillboard();
    // Pause all and the day's end: every playing advert (and with `crane`, the crane) is paused.
    void freezeBillboard(bool crane = false);
    // Resume all: the current advert plays "display" again from its first frame (and the crane moves
    // again with `crane`). Nothing while the billboard has not started.
    void thawBillboard(bool crane = false);
    // The report is closing: the bands take no more touches.
    void stopFloorTouches();
    // The bird leaves the tower (the mid-day share sends it off): it takes no more touches and is
    // returned for its flight, null when there is none.
    Sprite* releaseBird();

    int height() const { return height_; }
    float floorht() const { return floorht_; }
    float bottomflr() const { return bottomflr_; }
    float floorW() const { return floorW_; }
    // Floor n's band (1 basement .. height()), null outside.
    const Sprite* band(int n) const {
        return n >= 1 && n < static_cast<int>(floors_.size()) ? floors_[static_cast<size_t>(n)] : nullptr;
    }
    const Image* towertop() const { return towertop_; }
    const Sprite* bird() const { return bird_; }
    int billboardPhase() const { return billboardPhase_; }
    // The advert now showing (1..9), 0 before the billboard starts.
    int currentAdvert() const { return adCtr_; }
    Sprite* advert(int n) const;
    int numAds() const;

  private:
    void raiseAdverts();
    void onAdvertEnded();
    Engine& eng_;
    Game& g_;
    const DayLayers& layers_;
    const DayFacts& facts_;
    TowerLinks links_;
    const DayClock& clock_;
    int height_ = 4;                  // floors, from numFloors
    float floorht_ = 40;              // floor band height, points
    float bottomflr_ = 444;           // vertical centre of the ground floor
    float floorW_ = 320;              // floor band width
    std::vector<Ref<Sprite>> floors_; // [floor]
    Ref<Image> towertop_;
    Ref<Image> bboard_;
    std::vector<Ref<Sprite>> bboardads_; // [1..9]
    Ref<Image> grid_;
    Ref<Sprite> crane_;
    Ref<Sprite> bird_;
    int billboardPhase_ = 0; // kBillboardIdle, kBillboardShowing, kBillboardLeaving
    int animdelay_ = 0;      // idle animations every 30 ticks
    int adCtr_ = 0;          // the advert now showing
};

// The minute the day's clock shows at the nth stage change: 420 + 131 n.
inline int skyStageMinute(int stage) {
    return 420 + 131 * stage;
}

} // namespace hl
