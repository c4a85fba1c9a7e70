// The title's reduced copy of the tower: one unchanging sky, four or five dimmed floors, the shaft
// with a lift standing at the ground floor, and the flashing sign on the roof.
#pragma once

#include "tower/tower.h"

#include <array>
#include <vector>

namespace hl {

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
