/*
 * Builds the backdrop pieces of a tower scene: sky colours, themed art paths, clouds, ground
 * decorations and animated floor sprites. measureTower comes first, because the TowerLayout it
 * fills supplies the sizes that skyRect, placeDecorations and makeClouds position against. A theme
 * number selects both the gradient and the file name suffix, and unknown themes fall back to the
 * normal look. Clouds are made once by makeClouds and then moved by repeated calls to driftClouds.
 */
#include "tower/tower.h"

#include "platform/core/widgets.h"

namespace hl {

namespace {

// Splits a packed 0xRRGGBB value into channels; 0xFED371 becomes 254, 211, 113.
constexpr Color hex(unsigned v) {
    return rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// [theme][stage 0..5]: dawn, morning, midday, afternoon, dusk, night (themes share dusk and night).
constexpr unsigned kSky[4][6][2] = {
    {{0x0000FF, 0xFED371},
     {0x4875FF, 0xFED371},
     {0x53ECFF, 0xFED371},
     {0xFF803F, 0xFED371},
     {0x5B59FD, 0x53ECFF},
     {0x071340, 0x5B59C8}},
    {{0xF4717A, 0x670F11},
     {0xF46CDF, 0x670E31},
     {0xBA71FF, 0x620E6C},
     {0xBA71FF, 0x280F6F},
     {0x6354BE, 0x080531},
     {0x6354BE, 0x080531}},
    {{0xF1FFFB, 0xA3FFCE},
     {0xE3FAFD, 0x9EF7F2},
     {0xCAE9FD, 0x94D9F3},
     {0xB2CADE, 0x63B9F5},
     {0x97B5E6, 0x206AD9},
     {0x97B5E6, 0x206AD9}},
    {{0xFFBE41, 0x80200D},
     {0xF8A348, 0x79080D},
     {0xFE7D4A, 0x4D0016},
     {0xE5435E, 0x330318},
     {0xB22363, 0x26001D},
     {0xB22363, 0x26001D}},
};

} // namespace

// The sheet is cut into six 320 by 40 frames, and the sprite is returned already playing.
Sprite* floorSprite(Engine& eng, Group& parent, const std::string& art, int loopMs) {
    auto sheet = eng.newImageSheet(art, 320, 40, 6);
    Sprite* s = eng.newSprite(parent, sheet, {Sequence{"animate", 1, 6, {}, loopMs, 0, false}});
    s->play();
    return s;
}

RectShape* skyRect(Engine& eng, Group& parent, const TowerLayout& lay, const Gradient& gr) {
    RectShape* r = eng.newRect(parent, lay.W, lay.H);
    // With the top-left corner as anchor, position 0, 0 and size W by H fill the screen exactly.
    anchor::TopLeft(*r);
    r->x = 0;
    r->y = 0;
    r->setGradient(gr.top, gr.bottom);
    return r;
}

// One decoration drawn from the eleven in each half of the width, top edge between 60 points below
// the ground floor's centre and the bottom of the screen.
void placeDecorations(Game& g, Group& parent, const TowerLayout& lay, Ref<Image>& bit1, Ref<Image>& bit2) {
    const int lo = static_cast<int>(lay.bottomflr + 60), hi = static_cast<int>(lay.H);
    const int halfW = static_cast<int>(lay.W / 2);
    bit1 = g.eng.newImageRectNoDimensions(parent, "art/bit" + std::to_string(g.random(1, 11)) + ".png");
    anchor::TopCenter(*bit1);
    bit1->x = static_cast<float>(g.random(1, halfW));
    bit1->y = static_cast<float>(g.random(lo, hi));
    bit2 = g.eng.newImageRectNoDimensions(parent, "art/bit" + std::to_string(g.random(1, 11)) + ".png");
    anchor::TopCenter(*bit2);
    // The second picture starts at halfW, so each half of the width gets one.
    bit2->x = static_cast<float>(g.random(halfW, static_cast<int>(lay.W)));
    bit2->y = static_cast<float>(g.random(lo, hi));
}

std::optional<Gradient> skyGradient(int theme, int stage, bool snowDay) {
    // An unknown stage yields no gradient, so callers must test the result; an unknown theme is
    // replaced instead. Both checks keep the kSky lookup in bounds.
    if (stage < 0 || stage > 5) return std::nullopt;
    if (theme < 0 || theme > 3) theme = kThemeNormal;
    // Snow overrides the afternoon sky in every theme and leaves the other stages alone.
    if (stage == 3 && snowDay) return Gradient{hex(0x7F9BA7), hex(0xFED371)};
    return Gradient{hex(kSky[theme][stage][0]), hex(kSky[theme][stage][1])};
}

Gradient titleGradient(int theme) {
    switch (theme) {
    case kThemeHalloween:
        return {hex(0xBA71FF), hex(0x522B98)};
    case kThemeChristmas:
        return {hex(0xE3FAFD), hex(0xB7F8F6)};
    default:
        return {hex(0x0000FF), hex(0xFED371)};
    }
}

int titleThemeForMonth(int month) {
    if (month == 11) return kThemeHalloween;
    if (month == 12) return kThemeChristmas;
    return kThemeNormal;
}

const char* themeSuffix(int theme) {
    switch (theme) {
    case kThemeHalloween:
        return "_halloween";
    case kThemeChristmas:
        return "_christmas";
    case kThemeSpace:
        return "_space";
    default:
        return "";
    }
}

// The normal theme has an empty suffix and its own file name, while groundArt simply appends the
// suffix, giving art/bg_ground.png.
std::string cityArt(int theme) {
    const std::string suffix = themeSuffix(theme);
    return suffix.empty() ? "art/bg_city.png" : "art/bg" + suffix + ".png";
}

std::string groundArt(int theme) {
    return std::string("art/bg_ground") + themeSuffix(theme) + ".png";
}

// No anchor is set here, so x and y refer to the rectangle's default anchor point.
RectShape* floorLabelChip(Engine& eng, Group& parent, float x, float y) {
    RectShape* chip = eng.newRect(parent, 24, 26);
    chip->x = x;
    chip->y = y;
    chip->fill = rgb(43, 34, 51, 235);
    chip->cornerRadius = 6;
    chip->strokeWidth = 1.5f;
    chip->stroke = rgb(255, 246, 224);
    return chip;
}

TowerLayout measureTower(Engine& eng, Group& parent) {
    TowerLayout lay;
    lay.W = eng.contentWidth();
    lay.H = eng.contentHeight();
    // Measured from the reference band's picture at its size in points; the picture goes at once.
    Image* ref = eng.newImageRectNoDimensions(parent, "art/tower_1_1_1.png");
    // A picture reporting no height leaves floorht at the value TowerLayout starts with. The
    // height must be read before the picture is removed.
    if (ref->height() > 0) lay.floorht = ref->height();
    ref->remove();
    // The ground floor's centre lies four floors below mid-screen: with H 480 and floorht 40 it is
    // 240 + 160 = 400.
    lay.bottomflr = lay.H / 2 + 4 * lay.floorht;
    return lay;
}

std::array<Cloud, 3> makeClouds(Game& g, Group& parent, int theme, const TowerLayout& lay) {
    std::array<Cloud, 3> clouds{};
    for (Cloud& c : clouds) {
        const int k = g.random(1, 2);
        c.image = g.eng.newImageRectNoDimensions(parent, std::string("art/bg_cloud") + themeSuffix(theme) +
                                                             std::to_string(k) + ".png");
        c.image->x = static_cast<float>(g.random(1, static_cast<int>(lay.W)));
        c.image->y = static_cast<float>(g.random(1, static_cast<int>(lay.H / 2)));
        // Speed is the distance in points moved per driftClouds call, not per second.
        c.speed = g.random(1, 3);
    }
    return clouds;
}

void driftClouds(std::array<Cloud, 3>& clouds, float W) {
    for (Cloud& c : clouds) {
        if (!c.image) continue;
        Image& im = *c.image;
        im.x -= static_cast<float>(c.speed);
        const float half = im.width() * im.xScale / 2;
        // Wraps only once the right edge has passed the left side, treating x as the centre. With
        // W 320 and a cloud 100 wide, x = -52 puts that edge at -2, so x becomes 370 and the cloud
        // re-enters from just outside the right side.
        if (im.x + half < 0) im.x = W + half;
    }
}

} // namespace hl
