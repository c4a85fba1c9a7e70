#include "day/scenery.h"

#include "day/lift.h"
#include "day/mood.h"
#include "day/panels.h"
#include "day/riders.h"
#include "day/sky_visitors.h"
#include "day/weather.h"
#include "platform/core/widgets.h"

namespace hl {

namespace {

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

constexpr int kSkyFadeMs = 2000;

Sprite* floorSprite(Engine& eng, Group& parent, const std::string& art, int loopMs) {
    auto sheet = eng.newImageSheet(art, 320, 40, 6);
    Sprite* s = eng.newSprite(parent, sheet, {Sequence{"animate", 1, 6, {}, loopMs, 0, false}});
    s->play();
    return s;
}

RectShape* skyRect(Engine& eng, Group& parent, const TowerLayout& lay, const Gradient& gr) {
    RectShape* r = eng.newRect(parent, lay.W, lay.H);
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
    bit2->x = static_cast<float>(g.random(halfW, static_cast<int>(lay.W)));
    bit2->y = static_cast<float>(g.random(lo, hi));
}

TowerLayout layoutOf(const DayScene& d) {
    TowerLayout lay;
    lay.W = d.W;
    lay.H = d.H;
    lay.floorht = d.tower.floorht;
    lay.bottomflr = d.tower.bottomflr;
    return lay;
}

// Puts the nodes, in order, just above the lowest of them in their group, leaving every other
// object where it stands.
void stackTogether(const std::vector<Node*>& nodes) {
    Group* parent = nullptr;
    int base = -1;
    for (Node* n : nodes) {
        if (!n || !n->parent()) continue;
        parent = n->parent();
        int i = parent->indexOf(n);
        if (base < 0 || i < base) base = i;
    }
    if (!parent || base < 0) return;
    int at = base;
    for (Node* n : nodes)
        if (n && n->parent() == parent) parent->insert(n, at++);
}

Sprite* advert(DayScene& d, int n) {
    if (n < 1 || n >= static_cast<int>(d.tower.bboardads.size())) return nullptr;
    return d.tower.bboardads[n];
}

int numAds(const DayScene& d) {
    return static_cast<int>(d.tower.bboardads.size()) - 1;
}

// The adverts 1..9 in order, then the current one above them.
void raiseAdverts(DayScene& d) {
    std::vector<Node*> order;
    for (int n = 1; n <= numAds(d); ++n)
        if (n != d.adCtr) order.push_back(d.tower.bboardads[n]);
    if (Sprite* cur = advert(d, d.adCtr)) order.push_back(cur);
    stackTogether(order);
}

void onAdvertEnded(DayScene& d) {
    switch (d.tower.billboardPhase) {
    case kBillboardShowing: {
        Sprite* done = advert(d, d.adCtr);
        d.adCtr = nextAdvert(d.adCtr, numAds(d));
        if (Sprite* cur = advert(d, d.adCtr)) cur->setSequence("display");
        if (done) {
            done->setSequence("exit");
            done->play();
        }
        d.tower.billboardPhase = kBillboardLeaving;
        break;
    }
    case kBillboardLeaving: {
        raiseAdverts(d);
        if (Sprite* cur = advert(d, d.adCtr)) {
            cur->setSequence("display");
            cur->play();
        }
        d.tower.billboardPhase = kBillboardShowing;
        break;
    }
    default:
        break;
    }
}

void sunRise(DayScene& d) {
    if (!d.scenery.sun) return;
    Tween t;
    t.y = static_cast<float>(d.rnd(1, 60));
    t.time = kSkyFadeMs;
    d.eng.to(*d.scenery.sun, t);
}

} // namespace

// ---- pure rules ----------------------------------------------------------------------------

std::optional<Gradient> skyGradient(int theme, int stage, bool snowDay) {
    if (stage < 0 || stage > 5) return std::nullopt;
    if (theme < 0 || theme > 3) theme = kThemeNormal;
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

std::string cityArt(int theme) {
    const std::string suffix = themeSuffix(theme);
    return suffix.empty() ? "art/bg_city.png" : "art/bg" + suffix + ".png";
}

std::string groundArt(int theme) {
    return std::string("art/bg_ground") + themeSuffix(theme) + ".png";
}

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

bool advanceSkyCounter(int& bgCtr, int& skyCtr) {
    if (bgCtr < 130) {
        ++bgCtr;
        return false;
    }
    bgCtr = 0;
    ++skyCtr;
    return true;
}

TowerLayout measureTower(Engine& eng, Group& parent) {
    TowerLayout lay;
    lay.W = eng.contentWidth();
    lay.H = eng.contentHeight();
    // Measured from the reference band's picture at its size in points; the picture goes at once.
    Image* ref = eng.newImageRectNoDimensions(parent, "art/tower_1_1_1.png");
    if (ref->height() > 0) lay.floorht = ref->height();
    ref->remove();
    lay.bottomflr = lay.H / 2 + 4 * lay.floorht;
    return lay;
}

std::string floorArt(const FloorEntry& unit, int floor, int height, bool showCrane, bool constructLobby) {
    if ((showCrane && floor == height) || (constructLobby && floor == 2)) return "art/tower_0_1.png";
    return "art/tower_" + std::to_string(unit.type) + "_" + std::to_string(unit.whichUnit) + ".png";
}

std::array<Cloud, 3> makeClouds(Game& g, Group& parent, int theme, const TowerLayout& lay) {
    std::array<Cloud, 3> clouds{};
    for (Cloud& c : clouds) {
        const int k = g.random(1, 2);
        c.image = g.eng.newImageRectNoDimensions(parent, std::string("art/bg_cloud") + themeSuffix(theme) +
                                                             std::to_string(k) + ".png");
        c.image->x = static_cast<float>(g.random(1, static_cast<int>(lay.W)));
        c.image->y = static_cast<float>(g.random(1, static_cast<int>(lay.H / 2)));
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
        if (im.x + half < 0) im.x = W + half;
    }
}

// ---- the day's scenery ---------------------------------------------------------------------

void buildSky(DayScene& d) {
    Engine& eng = d.eng;
    Group& view = *d.view;
    TowerLayout lay = measureTower(eng, view);
    d.tower.floorht = lay.floorht;
    d.tower.bottomflr = lay.bottomflr;
    const bool snow = d.precipitation == 3;

    // The morning first, the dawn over it: dawn is what shows at 7:00.
    d.scenery.bgrect2 = skyRect(eng, view, lay, *skyGradient(d.dayTheme, 1, snow));
    d.scenery.bgrect = skyRect(eng, view, lay, *skyGradient(d.dayTheme, 0, snow));

    const std::string suffix = themeSuffix(d.dayTheme);
    d.scenery.sun = eng.newImageRectNoDimensions(view, "art/bg_sun" + suffix + ".png");
    d.scenery.sun->x = static_cast<float>(d.rnd(1, static_cast<int>(d.W)));
    d.scenery.sun->y = -d.scenery.sun->height() / 2;
    const int k = d.rnd(1, 4);
    d.scenery.moon = eng.newImageRectNoDimensions(view, "art/bg_moon" + suffix + std::to_string(k) + ".png");
    d.scenery.moon->x = static_cast<float>(d.rnd(1, static_cast<int>(d.W)));
    d.scenery.moon->y = -d.scenery.moon->height() / 2;
    d.scenery.clouds = makeClouds(d.g, view, d.dayTheme, lay);

    // The status bar across the top: the score on the left, the clock on the right.
    Image* bar = eng.newImageRectNoDimensions(view, "art/statbar.png");
    anchor::TopCenter(*bar);
    bar->x = d.W / 2;
    bar->y = 0;
    bar->name = "statbar";
    ControlDef pause;
    pause.onRelease = [&d] { togglePause(d); };
    makeControl(*bar, std::move(pause));
    d.scenery.statbar = bar;
    const float barMid = bar->height() / 2;
    d.scenery.scoreText = eng.newText(view, std::to_string(d.tally.score), d.g.run.fontName, 22);
    anchor::CenterLeft(*d.scenery.scoreText);
    d.scenery.scoreText->x = 30;
    d.scenery.scoreText->y = barMid + 1;
    d.scenery.clockText = eng.newText(view, "7:00AM", d.g.run.fontName, 22);
    anchor::CenterRight(*d.scenery.clockText);
    d.scenery.clockText->x = d.W - 27; // clear of the clock icon at the bar's right end
    d.scenery.clockText->y = barMid + 1;
}

void buildTower(DayScene& d) {
    Engine& eng = d.eng;
    Group& view = *d.view;
    TowerLayout lay = layoutOf(d);
    d.tower.height = d.fixed.numFloors;
    const float street = lay.groundTop();

    // The city, the hidden flood parked behind the ground, the ground and its two decorations.
    d.scenery.city = eng.newImageRectNoDimensions(view, cityArt(d.dayTheme));
    anchor::BottomCenter(*d.scenery.city);
    d.scenery.city->x = d.W / 2;
    d.scenery.city->y = street;
    d.scenery.city->alpha = 0.5f;

    auto floodSheet = eng.newImageSheet("art/flood.png", 320, 28, 8);
    d.scenery.flood = eng.newSprite(view, floodSheet, {Sequence{"wave", 1, 8, {}, 1000, 0, false}});
    anchor::BottomCenter(*d.scenery.flood);
    d.scenery.flood->x = d.W / 2;
    d.scenery.floodRestY = street;
    d.scenery.flood->y = street + d.scenery.flood->height();
    d.scenery.flood->alpha = 0.75f;
    d.scenery.flood->visible = false;

    d.scenery.ground = eng.newImageRectNoDimensions(view, groundArt(d.dayTheme));
    anchor::TopCenter(*d.scenery.ground);
    d.scenery.ground->x = d.W / 2;
    d.scenery.ground->y = street;
    placeDecorations(d.g, view, lay, d.scenery.bit1, d.scenery.bit2);

    // The floor bands, basement up; each steers the lift.
    d.tower.floors.assign(static_cast<size_t>(d.tower.height) + 1, nullptr);
    for (int n = 1; n <= d.tower.height; ++n) {
        FloorEntry unit;
        if (n < static_cast<int>(d.floorTable.size())) unit = d.floorTable[n];
        Sprite* band =
            floorSprite(eng, view, floorArt(unit, n, d.tower.height, d.showCrane, d.constructLobby), 2000);
        band->x = d.W / 2;
        band->y = lay.floorY(n);
        band->name = "floor." + std::to_string(n);
        band->onTouch = [&d, n](Node& self, const TouchEvent& e) { return floorTouch(d, n, self, e); };
        d.tower.floors[n] = band;
        d.tower.floorW = band->width();
    }

    // The roof; the billboard on it, right of the centre line; adverts and grid 4 points higher.
    const float topEdge = lay.floorY(d.tower.height) - lay.floorht / 2;
    d.tower.towertop = eng.newImageRectNoDimensions(view, "art/tower_top.png");
    d.tower.towertop->x = d.W / 2;
    d.tower.towertop->y = topEdge - 6;
    const float roofTop = d.tower.towertop->y - d.tower.towertop->height() / 2;
    d.tower.bboard = eng.newImageRectNoDimensions(view, "art/tower_bboard.png");
    anchor::BottomCenter(*d.tower.bboard);
    d.tower.bboard->x = d.W / 2 + 40;
    d.tower.bboard->y = roofTop + 4;
    const float adX = d.tower.bboard->x;
    const float adY = d.tower.bboard->y - d.tower.bboard->height() / 2 - 4;
    d.tower.bboardads.assign(1, nullptr);
    for (int n = 1; n <= d.g.run.numBBAds; ++n) {
        auto sheet = eng.newImageSheet("art/tower_bboard_ad" + std::to_string(n) + ".png", 120, 80, 8);
        // Only the first shows soon; the others wait under it, each decoded when its turn comes.
        Sprite* ad = eng.newSprite(
            view, sheet,
            {Sequence{"display", 1, 4, {}, 5000, 1, false}, Sequence{"exit", 5, 4, {}, 500, 1, false}},
            n == 1);
        ad->x = adX;
        ad->y = adY;
        ad->onSprite = [&d](Sprite&, const SpriteEvent& ev) {
            if (ev.phase == SpritePhase::Ended) onAdvertEnded(d);
        };
        d.tower.bboardads.push_back(ad);
    }
    d.tower.grid = eng.newImageRectNoDimensions(view, "art/tower_bboard_grid.png");
    d.tower.grid->x = adX;
    d.tower.grid->y = adY;
    d.tower.grid->alpha = 0.2f;
    d.tower.billboardPhase = kBillboardIdle;
    d.adCtr = 0;

    // The crane on a construction day, back and forth all day.
    if (d.showCrane) {
        auto sheet = eng.newImageSheet("art/tower_crane.png", 173, 139, 6);
        d.tower.crane = eng.newSprite(view, sheet, {Sequence{"move", 1, 6, {}, 1000, 0, true}});
        anchor::BottomCenter(*d.tower.crane);
        d.tower.crane->x = d.W / 2 - 60;
        d.tower.crane->y = roofTop + 4;
        d.tower.crane->play();
    }

    // The bird, the mid-day share button: iOS, from day 2.
    if (d.g.run.whichPlatform == "iPhone OS" && d.g.rec.numDays >= 2) {
        auto sheet = eng.newImageSheet("art/twitter.png", 30, 35, 16);
        d.tower.bird = eng.newSprite(view, sheet,
                                     {Sequence{"blink", 5, 4, {}, 2000, 1, false},
                                      Sequence{"fly", 9, 4, {}, 100, 0, false},
                                      Sequence{"whistle", 13, 4, {}, 1000, 1, false}});
        anchor::BottomCenter(*d.tower.bird);
        d.tower.bird->x = d.W / 2 - 110;
        d.tower.bird->y = roofTop + 4;
        d.tower.bird->name = "twitter";
        ControlDef share;
        share.onRelease = [&d] { birdShare(d); };
        makeControl(*d.tower.bird, std::move(share));
    }
}

void skyStep(DayScene& d) {
    if (d.scenery.sun) d.scenery.sun->rotation += 1;
    if (advanceSkyCounter(d.bgCtr, d.skyCtr)) skyStage(d, d.skyCtr);
    d.mood.update();
    driftClouds(d.scenery.clouds, d.W);
}

void skyStage(DayScene& d, int stage) {
    Engine& eng = d.eng;
    const bool snow = d.precipitation == 3;
    if (stage >= 1 && stage <= 5) {
        // The one in front fades out; from stage 2 a fresh gradient takes the place of the one that
        // faded at the stage before, just below the one now showing.
        Ref<RectShape>& showing = (stage % 2 == 1) ? d.scenery.bgrect : d.scenery.bgrect2;
        Ref<RectShape>& behind = (stage % 2 == 1) ? d.scenery.bgrect2 : d.scenery.bgrect;
        if (stage >= 2) {
            if (behind) behind->remove();
            behind = skyRect(eng, *d.view, layoutOf(d), *skyGradient(d.dayTheme, stage, snow));
            d.view->insert(behind, 0);
            if (showing) d.view->insert(showing, 1);
        }
        if (showing) {
            Tween t;
            t.alpha = 0;
            t.time = kSkyFadeMs;
            eng.to(*showing, t);
        }
        // Sun, moon and clouds straight above the two gradients; everything else stays in front.
        std::vector<Node*> sky{d.scenery.bgrect2, d.scenery.bgrect, d.scenery.sun, d.scenery.moon};
        if (stage % 2 == 0) std::swap(sky[0], sky[1]);
        for (Cloud& c : d.scenery.clouds)
            sky.push_back(c.image);
        int at = 0;
        for (Node* n : sky)
            if (n && n->parent() == d.view) d.view->insert(n, at++);
    }

    switch (stage) {
    case 1:
        if (d.precipitation == 1 || d.precipitation == 2) {
            stormEnd(d);
            if (d.createFlood)
                floodRise(d);
            else
                sunRise(d);
        } else if (d.precipitation != 3) {
            sunRise(d);
        }
        break;
    case 3:
        if (d.floodActive) floodRecede(d);
        break;
    case 4:
        if (d.scenery.sun) {
            Tween t;
            t.y = -d.scenery.sun->height() / 2;
            t.time = kSkyFadeMs;
            eng.to(*d.scenery.sun, t);
        }
        break;
    case 5:
        if (d.scenery.moon) {
            Tween t;
            t.y = static_cast<float>(d.rnd(1, 60));
            t.time = kSkyFadeMs;
            eng.to(*d.scenery.moon, t);
        }
        break;
    default:
        break;
    }
}

void birdIdle(DayScene& d) {
    Sprite* bird = d.tower.bird;
    if (!bird || bird->sequence() == "fly") return;
    bird->setSequence(d.rnd(1, 2) == 1 ? "blink" : "whistle");
    bird->play();
}

void startBillboard(DayScene& d) {
    if (numAds(d) < 1) return;
    d.adCtr = 1;
    d.tower.billboardPhase = kBillboardShowing;
    Sprite* first = advert(d, 1);
    first->setSequence("display");
    first->play();
    raiseAdverts(d);
    // The grid and the crane stay above the playing advert.
    stackTogether({first, d.tower.grid, d.tower.crane});
}

void freezeBillboard(DayScene& d, bool crane) {
    for (int n = 1; n <= numAds(d); ++n)
        if (d.tower.bboardads[n]->isPlaying()) d.tower.bboardads[n]->pause();
    if (crane && d.tower.crane) d.tower.crane->pause();
}

void thawBillboard(DayScene& d, bool crane) {
    if (crane && d.tower.crane) d.tower.crane->play();
    if (d.tower.billboardPhase == kBillboardIdle || d.ended) return;
    // An exit cut short by the pause is not finished: the current advert simply shows again.
    raiseAdverts(d);
    if (Sprite* cur = advert(d, d.adCtr)) {
        cur->setSequence("display");
        cur->play();
    }
    d.tower.billboardPhase = kBillboardShowing;
}

// ---- the title's copy ----------------------------------------------------------------------

void buildTitleScenery(Game& g, Group& parent, TitleScenery& s) {
    Engine& eng = g.eng;
    s.theme = titleThemeForMonth(g.svc.system->localDate().month);
    s.lay = measureTower(eng, parent);
    const TowerLayout& lay = s.lay;

    // Sky: one gradient that never changes; the themed sun in view; no moon.
    s.sky = skyRect(eng, parent, lay, titleGradient(s.theme));
    s.sun = eng.newImageRectNoDimensions(parent, std::string("art/bg_sun") + themeSuffix(s.theme) + ".png");
    s.sun->x = static_cast<float>(g.random(1, static_cast<int>(lay.W)));
    s.sun->y = static_cast<float>(g.random(1, static_cast<int>(lay.H / 2 - 100)));
    s.clouds = makeClouds(g, parent, s.theme, lay);

    // The city (themed) and the ground (always the normal one), with two decorations.
    s.city = eng.newImageRectNoDimensions(parent, cityArt(s.theme));
    anchor::BottomCenter(*s.city);
    s.city->x = lay.W / 2;
    s.city->y = lay.groundTop();
    s.city->alpha = 0.5f;
    s.ground = eng.newImageRectNoDimensions(parent, "art/bg_ground.png");
    anchor::TopCenter(*s.ground);
    s.ground->x = lay.W / 2;
    s.ground->y = lay.groundTop();
    placeDecorations(g, parent, lay, s.bit1, s.bit2);

    // Floors: 4 on the short screen, 5 otherwise; a basement, a lobby, then random units, dimmed.
    const int n = lay.H <= 480 ? 4 : 5;
    s.shaftStyle = g.random(1, 3);
    const std::string shaft = "art/shaft" + std::to_string(s.shaftStyle);
    s.floors.assign(1, nullptr);
    float wallX = lay.W / 2 - 60;
    for (int f = 1; f <= n; ++f) {
        int type = 0, unit = 0;
        if (f == 2) {
            type = 1;
            unit = g.random(1, 5);
        } else if (f > 2) {
            type = g.random(2, 9);
            unit = g.random(1, type == 9 ? 4 : 5);
        }
        Sprite* fl = floorSprite(
            eng, parent, "art/tower_" + std::to_string(type) + "_" + std::to_string(unit) + ".png", 3000);
        fl->x = lay.W / 2;
        fl->y = lay.floorY(f);
        fl->setFillColor({0.63f, 0.63f, 0.63f, 1});
        s.floors.push_back(fl);

        Image* wall = eng.newImageRectNoDimensions(parent, shaft + "_wall.png");
        wallX = lay.W / 2 - 1.5f * wall->width();
        wall->x = wallX;
        wall->y = lay.floorY(f);
        s.walls.push_back(wall);
        // The title's decorative shaft counts its upper floors from 1 ("B", "G", "1", "2", ...).
        const std::string text = f == 1 ? "B" : f == 2 ? "G" : std::to_string(f - 2);
        Text* label = eng.newText(parent, text, g.run.fontName, 22);
        label->x = wallX - wall->width() / 2 - 10;
        label->y = lay.floorY(f);
        label->alpha = 0.25f;
        s.labels.push_back(label);
    }

    // The roof, and the flashing sign on its centre line.
    const float topEdge = lay.floorY(n) - lay.floorht / 2;
    s.roof = eng.newImageRectNoDimensions(parent, "art/tower_top.png");
    s.roof->x = lay.W / 2;
    s.roof->y = topEdge - 6;
    const float roofTop = s.roof->y - s.roof->height() / 2;
    s.sign1 = eng.newImageRectNoDimensions(parent, "art/bg_billboard1.png");
    s.sign2 = eng.newImageRectNoDimensions(parent, "art/bg_billboard2.png");
    for (Image* im : {s.sign1, s.sign2}) {
        anchor::BottomCenter(*im);
        im->x = lay.W / 2;
        im->y = roofTop + 4;
    }
    s.sign2->visible = false;

    // The shaft's cables (standing still), the lift of the matching style at the ground floor, Benno.
    auto cable = [&](const std::string& art, float y) {
        auto sheet = eng.newImageSheet(art, 40, 20, 4);
        Sprite* c = eng.newSprite(parent, sheet, {Sequence{"run", 1, 4, {}, 200, 0, false}});
        c->x = wallX;
        c->y = y;
        return c;
    };
    s.cableTop = cable(shaft + "_cont.png", topEdge - 10);
    s.cableBottom = cable(shaft + "_cont2.png", lay.floorY(1) + lay.floorht / 2 + 10);
    static const char* const kLift[] = {"art/lift1_active.png", "art/lift3_active.png",
                                        "art/lift5_active.png"};
    s.lift = eng.newImageRectNoDimensions(parent, kLift[s.shaftStyle - 1]);
    s.lift->x = wallX;
    s.lift->y = lay.floorY(2);
    auto bennoSheet = eng.newImageSheet("art/Benno.png", 30, 35, 16);
    s.benno = eng.newSprite(parent, bennoSheet, {Sequence{"default", 5, 4, {}, 3000, 0, false}});
    s.benno->x = s.lift->x - 10;
    s.benno->y = s.lift->y + 5;
    s.benno->play();
}

void animateTitleScenery(Game& g, TitleScenery& s) {
    driftClouds(s.clouds, s.lay.W);
    // The sign: 19 swaps, then still until the counter passes 50.
    ++s.signCtr;
    if (g.run.prefs.reduceMotion && s.sign1 && s.sign2) {
        // Calmer motion: no flashing; the burst becomes one slow cross-fade to the other image,
        // so the sign rests where it would have.
        if (s.signCtr == 1) {
            Image* from = s.sign1->visible ? s.sign1 : s.sign2;
            Image* to = from == s.sign1 ? s.sign2 : s.sign1;
            to->alpha = 0;
            to->visible = true;
            Tween in;
            in.alpha = 1;
            in.time = 1900;
            g.eng.to(*to, in);
            Tween out;
            out.alpha = 0;
            out.time = 1900;
            out.onComplete = [](Node& n) {
                n.visible = false;
                n.alpha = 1;
            };
            g.eng.to(*from, out);
        }
    } else if (s.signCtr < 20 && s.sign1 && s.sign2) {
        s.sign1->visible = !s.sign1->visible;
        s.sign2->visible = !s.sign1->visible;
    }
    if (s.signCtr > 50) s.signCtr = 0;
}

} // namespace hl
