// The tower's drawing that the day, the title and the minigame share: the themes and their sky
// gradients, the floor bands' layout, the floor label chip, the clouds, and the small builders of
// the sky, the floor bands and the ground's decorations. It knows nothing of the day itself.
#pragma once

#include "game/game.h"
#include "platform/core/engine.h"

#include <array>
#include <optional>
#include <string>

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

// ---- layout --------------------------------------------------------------------------------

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

// ---- builders ------------------------------------------------------------------------------

// One floor band's sheet of six frames (320 x 40), looping through them every loopMs, playing.
Sprite* floorSprite(Engine& eng, Group& parent, const std::string& art, int loopMs);
// The whole screen in one gradient, top left at the origin.
RectShape* skyRect(Engine& eng, Group& parent, const TowerLayout& lay, const Gradient& gr);
// One decoration drawn from the eleven in each half of the width, top edge between 60 points below
// the ground floor's centre and the bottom of the screen.
void placeDecorations(Game& g, Group& parent, const TowerLayout& lay, Ref<Image>& bit1, Ref<Image>& bit2);

struct Cloud {
    Ref<Image> image;
    int speed = 1;
};
// Three clouds of the theme, each a random variant at a random x in 1..W, y in 1..H/2, speed 1..3.
std::array<Cloud, 3> makeClouds(Game& g, Group& parent, int theme, const TowerLayout& lay);
// Each cloud moves left by its speed; one whose right edge passed the left edge comes back with its
// left edge on the right edge.
void driftClouds(std::array<Cloud, 3>& clouds, float W);

} // namespace hl
