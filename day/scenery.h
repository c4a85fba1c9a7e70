// The day's tower scenery and sky: the floor art, the sky's stages, sun, moon, clouds, the
// billboard, the crane and the bird. What the title and the minigame draw too is tower/tower.h.
//
// Sections: the sky counter; the billboard rotation; the day's floors; the day's scenery.
#pragma once

#include "day/day_scene.h"
#include "game/game.h"
#include "platform/core/engine.h"
#include "tower/tower.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace hl {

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

// ---- the day's floors -------------------------------------------------------------------

// The art of floor n: the unit's sheet, or the construction art on the top floor of a crane day
// and on floor 2 of a lobby-rebuild day.
std::string floorArt(const FloorEntry& unit, int floor, int height, bool showCrane, bool constructLobby);

// ---- the day's scenery ---------------------------------------------------------------------

// Built with the day: both gradients, sun, moon, clouds and the status bar (d.status).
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

} // namespace hl
