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

constexpr int kSkyFadeMs = 2000;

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

} // namespace

// ---- pure rules ----------------------------------------------------------------------------

bool advanceSkyCounter(int& bgCtr, int& skyCtr) {
    if (bgCtr < 130) {
        ++bgCtr;
        return false;
    }
    bgCtr = 0;
    ++skyCtr;
    return true;
}

std::string floorArt(const FloorEntry& unit, int floor, int height, bool showCrane, bool constructLobby) {
    if ((showCrane && floor == height) || (constructLobby && floor == 2)) return "art/tower_0_1.png";
    return "art/tower_" + std::to_string(unit.type) + "_" + std::to_string(unit.whichUnit) + ".png";
}

// ---- the day's scenery ---------------------------------------------------------------------

void Scenery::buildSky() {
    DayScene& d = d_;
    Engine& eng = d.eng;
    Group& backdrop = d.layers[Layer::Backdrop];
    TowerLayout lay = measureTower(eng, backdrop);
    d.tower.floorht = lay.floorht;
    d.tower.bottomflr = lay.bottomflr;
    const bool snow = d.precipitation == 3;

    // The morning first, the dawn over it: dawn is what shows at 7:00.
    bgrect2_ = skyRect(eng, backdrop, lay, *skyGradient(d.dayTheme, 1, snow));
    bgrect_ = skyRect(eng, backdrop, lay, *skyGradient(d.dayTheme, 0, snow));

    const std::string suffix = themeSuffix(d.dayTheme);
    sun_ = eng.newImageRectNoDimensions(backdrop, "art/bg_sun" + suffix + ".png");
    sun_->x = static_cast<float>(d.rnd(1, static_cast<int>(d.W)));
    sun_->y = -sun_->height() / 2;
    const int k = d.rnd(1, 4);
    moon_ = eng.newImageRectNoDimensions(backdrop, "art/bg_moon" + suffix + std::to_string(k) + ".png");
    moon_->x = static_cast<float>(d.rnd(1, static_cast<int>(d.W)));
    moon_->y = -moon_->height() / 2;
    clouds_ = makeClouds(d.g, backdrop, d.dayTheme, lay);

    // The status bar across the top.
    d.status.build();
}

void buildTower(DayScene& d) {
    Engine& eng = d.eng;
    const DayLayers& layers = d.layers;
    TowerLayout lay = layoutOf(d);
    d.tower.height = d.fixed.numFloors;

    d.scenery.buildLand(lay);

    // The floor bands, basement up; each steers the lift.
    d.tower.floors.assign(static_cast<size_t>(d.tower.height) + 1, nullptr);
    for (int n = 1; n <= d.tower.height; ++n) {
        FloorEntry unit;
        if (n < static_cast<int>(d.floorTable.size())) unit = d.floorTable[n];
        Sprite* band = floorSprite(eng, layers.floor(n),
                                   floorArt(unit, n, d.tower.height, d.showCrane, d.constructLobby), 2000);
        band->x = d.W / 2;
        band->y = lay.floorY(n);
        band->name = "floor." + std::to_string(n);
        band->onTouch = [&d, n](Node& self, const TouchEvent& e) { return floorTouch(d, n, self, e); };
        d.tower.floors[n] = band;
        d.tower.floorW = band->width();
    }

    // The roof; the billboard on it, right of the centre line; adverts and grid 4 points higher.
    const float topEdge = lay.floorY(d.tower.height) - lay.floorht / 2;
    d.tower.towertop = eng.newImageRectNoDimensions(layers[Layer::Tower], "art/tower_top.png");
    d.tower.towertop->x = d.W / 2;
    d.tower.towertop->y = topEdge - 6;
    const float roofTop = d.tower.towertop->y - d.tower.towertop->height() / 2;
    d.tower.bboard = eng.newImageRectNoDimensions(layers[Layer::Tower], "art/tower_bboard.png");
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
            layers[Layer::Adverts], sheet,
            {Sequence{"display", 1, 4, {}, 5000, 1, false}, Sequence{"exit", 5, 4, {}, 500, 1, false}},
            n == 1);
        ad->x = adX;
        ad->y = adY;
        ad->onSprite = [&d](Sprite&, const SpriteEvent& ev) {
            if (ev.phase == SpritePhase::Ended) onAdvertEnded(d);
        };
        d.tower.bboardads.push_back(ad);
    }
    d.tower.grid = eng.newImageRectNoDimensions(layers[Layer::Roof], "art/tower_bboard_grid.png");
    d.tower.grid->x = adX;
    d.tower.grid->y = adY;
    d.tower.grid->alpha = 0.2f;
    d.tower.billboardPhase = kBillboardIdle;
    d.adCtr = 0;

    // The crane on a construction day, back and forth all day.
    if (d.showCrane) {
        auto sheet = eng.newImageSheet("art/tower_crane.png", 173, 139, 6);
        d.tower.crane =
            eng.newSprite(layers[Layer::Roof], sheet, {Sequence{"move", 1, 6, {}, 1000, 0, true}});
        anchor::BottomCenter(*d.tower.crane);
        d.tower.crane->x = d.W / 2 - 60;
        d.tower.crane->y = roofTop + 4;
        d.tower.crane->play();
    }

    // The bird, the mid-day share button: iOS, from day 2.
    if (d.g.run.whichPlatform == "iPhone OS" && d.g.rec.numDays >= 2) {
        auto sheet = eng.newImageSheet("art/twitter.png", 30, 35, 16);
        d.tower.bird = eng.newSprite(layers[Layer::Bird], sheet,
                                     {Sequence{"blink", 5, 4, {}, 2000, 1, false},
                                      Sequence{"fly", 9, 4, {}, 100, 0, false},
                                      Sequence{"whistle", 13, 4, {}, 1000, 1, false}});
        anchor::BottomCenter(*d.tower.bird);
        d.tower.bird->x = d.W / 2 - 110;
        d.tower.bird->y = roofTop + 4;
        d.tower.bird->name = "twitter";
        ControlDef share;
        share.onRelease = [&d] { d.panels.birdShare(); };
        makeControl(*d.tower.bird, std::move(share));
    }
}

void Scenery::buildLand(const TowerLayout& lay) {
    DayScene& d = d_;
    Engine& eng = d.eng;
    const float street = lay.groundTop();
    // The city, the hidden flood parked behind the ground, the ground and its two decorations.
    city_ = eng.newImageRectNoDimensions(d.layers[Layer::City], cityArt(d.dayTheme));
    anchor::BottomCenter(*city_);
    city_->x = d.W / 2;
    city_->y = street;
    city_->alpha = 0.5f;

    auto floodSheet = eng.newImageSheet("art/flood.png", 320, 28, 8);
    flood_ = eng.newSprite(d.layers[Layer::Tower], floodSheet, {Sequence{"wave", 1, 8, {}, 1000, 0, false}});
    anchor::BottomCenter(*flood_);
    flood_->x = d.W / 2;
    floodRestY_ = street;
    flood_->y = street + flood_->height();
    flood_->alpha = 0.75f;
    flood_->visible = false;

    ground_ = eng.newImageRectNoDimensions(d.layers[Layer::Ground], groundArt(d.dayTheme));
    anchor::TopCenter(*ground_);
    ground_->x = d.W / 2;
    ground_->y = street;
    placeDecorations(d.g, d.layers[Layer::Ground], lay, bit1_, bit2_);
}

void Scenery::sunRise() {
    DayScene& d = d_;
    if (!sun_) return;
    Tween t;
    t.y = static_cast<float>(d.rnd(1, 60));
    t.time = kSkyFadeMs;
    d.eng.to(*sun_, t);
}

void Scenery::moveFlood(bool risen) {
    DayScene& d = d_;
    d.floodActive = risen;
    Sprite* fl = flood_;
    if (!fl) return;
    if (risen) {
        fl->visible = true;
        fl->setSequence("wave");
        fl->play();
    }
    Tween t;
    t.y = risen ? floodRestY_ : floodRestY_ + fl->height();
    t.time = 1000;
    d.eng.to(*fl, t);
}

void Scenery::setCloudAlpha(float a) {
    for (Cloud& c : clouds_)
        if (c.image) c.image->alpha = a;
}

void Scenery::tintClouds(Color c) {
    for (Cloud& cl : clouds_)
        if (cl.image) cl.image->setFillColor(c);
}

float Scenery::groundTop() const {
    const DayScene& d = d_;
    if (ground_) return ground_->contentBounds().yMin;
    return floorY(d, 2) + d.tower.floorht / 2;
}

void Scenery::step() {
    DayScene& d = d_;
    if (sun_) sun_->rotation += 1;
    if (advanceSkyCounter(d.bgCtr, d.skyCtr)) skyStage(d.skyCtr);
    d.mood.update();
    driftClouds(clouds_, d.W);
}

void Scenery::skyStage(int stage) {
    DayScene& d = d_;
    Engine& eng = d.eng;
    const bool snow = d.precipitation == 3;
    if (stage >= 1 && stage <= 5) {
        // The one in front fades out; from stage 2 a fresh gradient takes the place of the one that
        // faded at the stage before, just below the one now showing.
        Ref<RectShape>& showing = (stage % 2 == 1) ? bgrect_ : bgrect2_;
        Ref<RectShape>& behind = (stage % 2 == 1) ? bgrect2_ : bgrect_;
        if (stage >= 2) {
            if (behind) behind->remove();
            Group& backdrop = d.layers[Layer::Backdrop];
            behind = skyRect(eng, backdrop, layoutOf(d), *skyGradient(d.dayTheme, stage, snow));
            backdrop.insert(behind, 0);
            if (showing) backdrop.insert(showing, 1);
        }
        if (showing) {
            Tween t;
            t.alpha = 0;
            t.time = kSkyFadeMs;
            eng.to(*showing, t);
        }
        // Sun, moon_ and clouds_ straight above the two gradients; everything else stays in front.
        std::vector<Node*> sky{bgrect2_, bgrect_, sun_, moon_};
        if (stage % 2 == 0) std::swap(sky[0], sky[1]);
        for (Cloud& c : clouds_)
            sky.push_back(c.image);
        Group& backdrop = d.layers[Layer::Backdrop];
        int at = 0;
        for (Node* n : sky)
            if (n && n->parent() == &backdrop) backdrop.insert(n, at++);
    }

    switch (stage) {
    case 1:
        if (d.precipitation == 1 || d.precipitation == 2) {
            stormEnd(d);
            if (d.createFlood)
                floodRise();
            else
                sunRise();
        } else if (d.precipitation != 3) {
            sunRise();
        }
        break;
    case 3:
        if (d.floodActive) floodRecede();
        break;
    case 4:
        if (sun_) {
            Tween t;
            t.y = -sun_->height() / 2;
            t.time = kSkyFadeMs;
            eng.to(*sun_, t);
        }
        break;
    case 5:
        if (moon_) {
            Tween t;
            t.y = static_cast<float>(d.rnd(1, 60));
            t.time = kSkyFadeMs;
            eng.to(*moon_, t);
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

} // namespace hl
