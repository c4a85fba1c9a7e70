// The tower scenery and the sky: layout by floor height, floor art, gradients and their stages,
// sun, moon, clouds, the billboard, the crane and the bird; and the reduced copy the title shows.
//
// Sections: themes and gradients; the sky counter; the billboard rotation; shared layout; the
// day's scenery; the title's copy.
#pragma once

#include "app/game.h"
#include "day/day_scene.h"
#include "platform/core/engine.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// ---- themes and gradients ------------------------------------------------------------------

enum DayTheme { kThemeNormal = 0, kThemeHalloween = 1, kThemeChristmas = 2, kThemeSpace = 3 };

struct Gradient {
    Color top, bottom;
};

// The sky gradient of a stage: 0 dawn, 1 morning, 2 midday, 3 afternoon, 4 dusk, 5 night; nothing
// for stage 6 and later. A snow day's afternoon is grey whatever the theme.
std::optional<Gradient> skyGradient(int theme, int stage, bool snowDay);
// The title's one gradient: November Halloween, December Christmas, otherwise normal.
Gradient titleGradient(int theme);
// The title's theme by the month (1..12): there is no space theme and no draw.
int titleThemeForMonth(int month);
// "" / "_halloween" / "_christmas" / "_space".
const char* themeSuffix(int theme);
// The skyline and ground pictures of a theme.
std::string cityArt(int theme);
std::string groundArt(int theme);

// The dark plate under a shaft's white floor label: the bands beside it are pale or bright, and
// the label is what a player matches the riders' balloons against. Centred at (x, y).
RectShape* floorLabelChip(Engine& eng, Group& parent, float x, float y);

// ---- the sky counter -----------------------------------------------------------------------

// One minute tick of the sky counter: bgCtr counts 0..130, then goes back to 0 and skyCtr rises.
// Returns true when the stage changed (skyCtr is then the new stage).
bool advanceSkyCounter(int& bgCtr, int& skyCtr);

// ---- the billboard rotation ----------------------------------------------------------------

// d.tower.billboardPhase values.
inline constexpr int kBillboardIdle = 0, kBillboardShowing = 1, kBillboardLeaving = 2;

// The advert after n: 1..numAds, after numAds back to 1.
inline int nextAdvert(int n, int numAds) {
    return n >= numAds ? 1 : n + 1;
}

// ---- shared layout -------------------------------------------------------------------------

// Vertical placement of the floor bands: floor 2 (the lobby) stands on the street line, floor 1
// one band below it, floors 3 and up stacked above.
struct TowerLayout {
    float floorht = 40;  // height of one band
    float bottomflr = 0; // vertical centre of the ground floor
    float W = 320, H = 568;
    float floorY(int n) const { return bottomflr - floorht * static_cast<float>(n - 2); }
    float groundTop() const { return bottomflr + floorht / 2; } // the street line
};
// Measures the reference band "art/tower_1_1_1.png" (made in parent, removed at once) and lays the
// tower out.
TowerLayout measureTower(Engine& eng, Group& parent);

// The art of floor n: the unit's sheet, or the construction art on the top floor of a crane day
// and on floor 2 of a lobby-rebuild day.
std::string floorArt(const FloorEntry& unit, int floor, int height, bool showCrane, bool constructLobby);

// Three clouds of the theme, each a random variant at a random x in 1..W, y in 1..H/2, speed 1..3.
std::array<Cloud, 3> makeClouds(Game& g, Group& parent, int theme, const TowerLayout& lay);
// Each cloud moves left by its speed; one whose right edge passed the left edge comes back with its
// left edge on the right edge.
void driftClouds(std::array<Cloud, 3>& clouds, float W);

// ---- the day's scenery ---------------------------------------------------------------------

// Built with the day: both gradients, sun, moon, clouds and the status bar (d.scenery.statbar,
// scoreText, clockText). A release on the status bar is the pause toggle (day/panels.h).
void buildSky(DayScene& d);
// Built with the day: measures the floor height into d.tower.floorht, sets d.tower.bottomflr, and
// builds the city, flood, ground, decorations, the floor bands (d.tower.floors[n], touchable
// "floor.n", touches passed to floorTouch of day/lift.h), roof, billboard, crane, and the bird.
void buildTower(DayScene& d);
// Once per minute tick: the sun turns, the sky stage advances (stage changes, storm end, flood),
// the clouds drift.
void skyStep(DayScene& d);
// Every thirtieth tick: the bird plays "blink" or "whistle".
void birdIdle(DayScene& d);
// The day starts: advert 1 plays "display", raised above the others; the crane above it.
void startBillboard(DayScene& d);
// Pause all and the day's end: every playing advert (and with `crane`, the crane) is paused.
void freezeBillboard(DayScene& d, bool crane = false);
// Resume all: the current advert plays "display" again from its first frame (and the crane moves
// again with `crane`). Nothing while the billboard has not started.
void thawBillboard(DayScene& d, bool crane = false);
// The sky stage change to `stage` (the minute tick reaches it through skyStep).
void skyStage(DayScene& d, int stage);
// The minute the day's clock shows at the nth stage change: 420 + 131 n.
inline int skyStageMinute(int stage) {
    return 420 + 131 * stage;
}

// ---- the title's copy ----------------------------------------------------------------------

struct TitleScenery {
    int theme = kThemeNormal;
    TowerLayout lay;
    Ref<RectShape> sky;
    Ref<Image> sun, city, ground, bit1, bit2;
    std::array<Cloud, 3> clouds{};
    std::vector<Ref<Sprite>> floors; // [0] unused, then floors 1..n
    std::vector<Ref<Image>> walls;
    std::vector<Ref<Text>> labels;
    Ref<Sprite> cableTop, cableBottom, benno;
    Ref<Image> lift, roof, sign1, sign2;
    int shaftStyle = 1;
    int signCtr = 0;
};

// Builds the title's reduced tower into parent, back to front.
void buildTitleScenery(Game& g, Group& parent, TitleScenery& s);
// One tick of the title's 100 ms timer: the clouds drift and the sign flashes.
void animateTitleScenery(Game& g, TitleScenery& s);

} // namespace hl
