// The tower scenery and the sky: layout by floor height, floor art, gradients, sun, moon, clouds,
// billboard, crane, bird, and the title screen's reduced copy.
//
// Owned by the panels/scenery work (declarations first written with the day's core; change a
// signature here and the core follows).
#pragma once

namespace hl {

class DayScene;

// Constructor step 6: both gradients, sun, moon, clouds and the status bar (d.scenery.statbar,
// scoreText, clockText).
void buildSky(DayScene& d);
// Constructor step 7: measures the floor height into d.tower.floorht, sets d.tower.bottomflr, and
// builds the city, flood, ground, decorations, the floor bands (d.tower.floors[n], touchable
// "floor.n", touches passed to floorTouch(d, n, band, e) of day/lift.h), roof, billboard, crane, bird.
void buildTower(DayScene& d);
// Once per minute tick: the sun turns, the sky stage advances (stage changes, storm end, flood),
// the clouds drift.
void skyStep(DayScene& d);
// Every thirtieth tick: the bird plays "blink" or "whistle".
void birdIdle(DayScene& d);

} // namespace hl
