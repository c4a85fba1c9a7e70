/*
 * Draws the day's sky, land and tower and moves them through the day. Build order matters:
 * buildSky measures the layout and hands it to the Tower, buildLand places the ground, and
 * Tower::build stacks floors, roof and billboard on that layout. After that, minute ticks drive
 * Scenery::step, which moves the sky to its next stage whenever advanceSkyCounter says so. The
 * billboard instead runs on the adverts' own end events, with billboardPhase_ and adCtr_ telling
 * onAdvertEnded which sequence has finished.
 */
#include "day/scenery.h"

#include "day/clock.h"
#include "day/shared_random.h"
#include "platform/core/widgets.h"

namespace hl {

namespace {

// Shared by the gradient, sun and moon tweens of a stage, so they end together.
constexpr int kSkyFadeMs = 2000;

// Puts the nodes, in order, just above the lowest of them in their group, leaving every other
// object where it stands.
void stackTogether(const std::vector<Node*>& nodes) {
    Group* parent = nullptr;
    int base = -1;
    for (Node* n : nodes) {
        if (!n || !n->parent()) continue;
        parent = n->parent();
        int i = parent->indexOf(n);
        // Starting from the lowest index means each node moves down or stays, so places already
        // given out do not shift: nodes at 4, 2 and 7 end at 2, 3 and 4.
        if (base < 0 || i < base) base = i;
    }
    if (!parent || base < 0) return;
    int at = base;
    for (Node* n : nodes)
        if (n && n->parent() == parent) parent->insert(n, at++);
}

} // namespace

// ---- pure rules ----------------------------------------------------------------------------

bool advanceSkyCounter(int& bgCtr, int& skyCtr) {
    // From 0, 130 calls only raise bgCtr; the 131st resets it and moves skyCtr on.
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
    Engine& eng = eng_;
    const DayFacts& d = facts_;
    Group& backdrop = layers_[Layer::Backdrop];
    TowerLayout lay = measureTower(eng, backdrop);
    // Tower::floorY and Tower::build work from these measures, so they have to be stored before
    // the tower is built.
    tower_.setLayout(lay.floorht, lay.bottomflr);
    const bool snow = d.precipitation == 3;

    // The morning first, the dawn over it: dawn is what shows at 7:00.
    bgrect2_ = skyRect(eng, backdrop, lay, *skyGradient(d.dayTheme, 1, snow));
    bgrect_ = skyRect(eng, backdrop, lay, *skyGradient(d.dayTheme, 0, snow));

    const std::string suffix = themeSuffix(d.dayTheme);
    sun_ = eng.newImageRectNoDimensions(backdrop, "art/bg_sun" + suffix + ".png");
    sun_->x = static_cast<float>(sharedDraw(g_, 1, static_cast<int>(d.W)));
    // The image is placed by its centre, so half its height above 0 puts it just off the top edge:
    // 60 points tall gives y -30.
    sun_->y = -sun_->height() / 2;
    const int k = sharedDraw(g_, 1, 4);
    moon_ = eng.newImageRectNoDimensions(backdrop, "art/bg_moon" + suffix + std::to_string(k) + ".png");
    moon_->x = static_cast<float>(sharedDraw(g_, 1, static_cast<int>(d.W)));
    moon_->y = -moon_->height() / 2;
    clouds_ = makeClouds(g_, backdrop, d.dayTheme, lay);
}

TowerLayout Tower::layout() const {
    TowerLayout lay;
    lay.W = facts_.W;
    lay.H = facts_.H;
    lay.floorht = floorht_;
    lay.bottomflr = bottomflr_;
    return lay;
}

void Tower::build() {
    const DayFacts& d = facts_;
    Engine& eng = eng_;
    const DayLayers& layers = layers_;
    TowerLayout lay = layout();
    height_ = d.fixed.numFloors;

    // The floor bands, basement up; each steers the lift.
    floors_.assign(static_cast<size_t>(height_) + 1, nullptr);
    for (int n = 1; n <= height_; ++n) {
        FloorEntry unit;
        if (n < static_cast<int>(d.floorTable.size())) unit = d.floorTable[n];
        Sprite* band = floorSprite(eng, layers.floor(n),
                                   floorArt(unit, n, height_, d.showCrane, d.constructLobby), 2000);
        band->x = d.W / 2;
        band->y = lay.floorY(n);
        band->name = "floor." + std::to_string(n);
        band->onTouch = [this, n](Node& self, const TouchEvent& e) {
            return links_.floorTouched(n, self, e);
        };
        floors_[n] = band;
        // Overwritten on each pass, so the top floor's width is what stays; unitDoorX places the
        // unit doors by it.
        floorW_ = band->width();
    }

    // The roof; the billboard on it, right of the centre line; adverts and grid 4 points higher.
    const float topEdge = lay.floorY(height_) - lay.floorht / 2;
    towertop_ = eng.newImageRectNoDimensions(layers[Layer::Tower], "art/tower_top.png");
    towertop_->x = d.W / 2;
    towertop_->y = topEdge - 6;
    // The roof's upper edge. With topEdge 100 and a roof 40 high, the roof's centre is 94, roofTop
    // 74 and the billboard's base 78, 4 points into the roof.
    const float roofTop = towertop_->y - towertop_->height() / 2;
    bboard_ = eng.newImageRectNoDimensions(layers[Layer::Tower], "art/tower_bboard.png");
    anchor::BottomCenter(*bboard_);
    bboard_->x = d.W / 2 + 40;
    bboard_->y = roofTop + 4;
    const float adX = bboard_->x;
    const float adY = bboard_->y - bboard_->height() / 2 - 4;
    bboardads_.assign(1, nullptr);
    for (int n = 1; n <= g_.run.numBBAds; ++n) {
        auto sheet = eng.newImageSheet("art/tower_bboard_ad" + std::to_string(n) + ".png", 120, 80, 8);
        // Only the first shows soon; the others wait under it, each decoded when its turn comes.
        Sprite* ad = eng.newSprite(
            layers[Layer::Adverts], sheet,
            {Sequence{"display", 1, 4, {}, 5000, 1, false}, Sequence{"exit", 5, 4, {}, 500, 1, false}},
            n == 1);
        ad->x = adX;
        ad->y = adY;
        // All adverts report to the same handler, which tells display from exit by
        // billboardPhase_.
        ad->onSprite = [this](Sprite&, const SpriteEvent& ev) {
            if (ev.phase == SpritePhase::Ended) onAdvertEnded();
        };
        bboardads_.push_back(ad);
    }
    grid_ = eng.newImageRectNoDimensions(layers[Layer::Roof], "art/tower_bboard_grid.png");
    grid_->x = adX;
    grid_->y = adY;
    grid_->alpha = 0.2f;
    billboardPhase_ = kBillboardIdle;
    adCtr_ = 0;

    // The crane on a construction day, back and forth all day.
    if (d.showCrane) {
        auto sheet = eng.newImageSheet("art/tower_crane.png", 173, 139, 6);
        crane_ = eng.newSprite(layers[Layer::Roof], sheet, {Sequence{"move", 1, 6, {}, 1000, 0, true}});
        anchor::BottomCenter(*crane_);
        crane_->x = d.W / 2 - 60;
        crane_->y = roofTop + 4;
        crane_->play();
    }

    // The bird, the mid-day share button: iOS, from day 2.
    if (g_.run.whichPlatform == "iPhone OS" && g_.rec.numDays >= 2) {
        auto sheet = eng.newImageSheet("art/twitter.png", 30, 35, 16);
        bird_ = eng.newSprite(layers[Layer::Bird], sheet,
                              {Sequence{"blink", 5, 4, {}, 2000, 1, false},
                               Sequence{"fly", 9, 4, {}, 100, 0, false},
                               Sequence{"whistle", 13, 4, {}, 1000, 1, false}});
        anchor::BottomCenter(*bird_);
        bird_->x = d.W / 2 - 110;
        bird_->y = roofTop + 4;
        bird_->name = "twitter";
        ControlDef share;
        share.onRelease = [this] { links_.birdShared(); };
        makeControl(*bird_, std::move(share));
    }
}

void Scenery::buildLand(const TowerLayout& lay) {
    const DayFacts& d = facts_;
    Engine& eng = eng_;
    const float street = lay.groundTop();
    // The city, the hidden flood parked behind the ground, the ground and its two decorations.
    city_ = eng.newImageRectNoDimensions(layers_[Layer::City], cityArt(d.dayTheme));
    anchor::BottomCenter(*city_);
    city_->x = d.W / 2;
    city_->y = street;
    city_->alpha = 0.5f;

    auto floodSheet = eng.newImageSheet("art/flood.png", 320, 28, 8);
    flood_ = eng.newSprite(layers_[Layer::Tower], floodSheet, {Sequence{"wave", 1, 8, {}, 1000, 0, false}});
    anchor::BottomCenter(*flood_);
    flood_->x = d.W / 2;
    // The line the flood's bottom edge reaches when risen. Parked, it sits one sprite height
    // lower: street 460 and height 28 give 488.
    floodRestY_ = street;
    flood_->y = street + flood_->height();
    flood_->alpha = 0.75f;
    flood_->visible = false;

    ground_ = eng.newImageRectNoDimensions(layers_[Layer::Ground], groundArt(d.dayTheme));
    anchor::TopCenter(*ground_);
    ground_->x = d.W / 2;
    ground_->y = street;
    placeDecorations(g_, layers_[Layer::Ground], lay, bit1_, bit2_);
}

void Scenery::sunRise() {
    if (!sun_) return;
    Tween t;
    t.y = static_cast<float>(sharedDraw(g_, 1, 60));
    t.time = kSkyFadeMs;
    eng_.to(*sun_, t);
}

void Scenery::moveFlood(bool risen) {
    // Set before the sprite check and the tween, so riders are kept off the low floors at once,
    // and even with no flood sprite.
    flooded_ = risen;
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
    eng_.to(*fl, t);
}

void Scenery::setCloudAlpha(float a) {
    for (Cloud& c : clouds_)
        if (c.image) c.image->alpha = a;
}

void Scenery::tintClouds(Color c) {
    for (Cloud& cl : clouds_)
        if (cl.image) cl.image->setFillColor(c);
}

void Tower::setLayout(float floorht, float bottomflr) {
    floorht_ = floorht;
    bottomflr_ = bottomflr;
}

bool Tower::idleTick() {
    if (++animdelay_ < 30) return false;
    animdelay_ = 0;
    return true;
}

void Tower::stopFloorTouches() {
    for (Sprite* band : floors_)
        if (band) band->onTouch = nullptr;
}

Sprite* Tower::releaseBird() {
    Sprite* b = bird_;
    // Once this is cleared, birdIdle leaves the flying bird alone and a second call returns null.
    bird_ = nullptr;
    if (b) b->onTouch = nullptr;
    return b;
}

float Scenery::groundTop() const {
    if (ground_) return ground_->contentBounds().yMin;
    // The ground floor's centre plus half a band: 444 and 40 give 464.
    return tower_.floorY(2) + tower_.floorht() / 2;
}

void Scenery::step() {
    if (sun_) sun_->rotation += 1;
    // skyCtr_ is passed by reference, so skyStage receives the stage already raised.
    if (advanceSkyCounter(bgCtr_, skyCtr_)) skyStage(skyCtr_);
    driftClouds(clouds_, facts_.W);
}

// The two gradients swap roles at each stage. At stage 1 bgrect_ (gradient 0) fades off bgrect2_
// (gradient 1); at stage 2 bgrect2_ fades off a new bgrect_ holding gradient 2, and so on until
// gradient 5 is left at stage 5. Later stages change nothing here.
void Scenery::skyStage(int stage) {
    const DayFacts& d = facts_;
    Engine& eng = eng_;
    const bool snow = d.precipitation == 3;
    if (stage >= 1 && stage <= 5) {
        // The one in front fades out; from stage 2 a fresh gradient takes the place of the one that
        // faded at the stage before, just below the one now showing.
        Ref<RectShape>& showing = (stage % 2 == 1) ? bgrect_ : bgrect2_;
        Ref<RectShape>& behind = (stage % 2 == 1) ? bgrect2_ : bgrect_;
        // Stage 1 skips this because buildSky already laid the morning under the dawn.
        if (stage >= 2) {
            if (behind) behind->remove();
            Group& backdrop = layers_[Layer::Backdrop];
            behind = skyRect(eng, backdrop, tower_.layout(), *skyGradient(d.dayTheme, stage, snow));
            // Index 0 is the back. The new gradient goes there and the showing one directly above,
            // which hides the change until the fade.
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
        // On even stages bgrect2_ is the one fading, so it has to be in front.
        if (stage % 2 == 0) std::swap(sky[0], sky[1]);
        for (Cloud& c : clouds_)
            sky.push_back(c.image);
        Group& backdrop = layers_[Layer::Backdrop];
        int at = 0;
        // The index moves on only for nodes that are in the backdrop, so a missing one leaves no
        // gap.
        for (Node* n : sky)
            if (n && n->parent() == &backdrop) backdrop.insert(n, at++);
    }

    switch (stage) {
    case 1:
        // The sun comes up at stage 1 or not at all: a flood day and a snow day (3) leave it
        // parked above the screen.
        if (d.precipitation == 1 || d.precipitation == 2) {
            stormEnds_();
            if (d.createFlood)
                floodRise();
            else
                sunRise();
        } else if (d.precipitation != 3) {
            sunRise();
        }
        break;
    case 3:
        // A flood that rose at stage 1 has now been up for two stages, 2 * 131 = 262 minute ticks.
        if (flooded_) floodRecede();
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
            t.y = static_cast<float>(sharedDraw(g_, 1, 60));
            t.time = kSkyFadeMs;
            eng.to(*moon_, t);
        }
        break;
    default:
        break;
    }
}

Sprite* Tower::advert(int n) const {
    if (n < 1 || n >= static_cast<int>(bboardads_.size())) return nullptr;
    return bboardads_[n];
}

int Tower::numAds() const {
    return static_cast<int>(bboardads_.size()) - 1;
}

// The adverts 1..9 in order, then the current one above them.
void Tower::raiseAdverts() {
    std::vector<Node*> order;
    for (int n = 1; n <= numAds(); ++n)
        if (n != adCtr_) order.push_back(bboardads_[n]);
    if (Sprite* cur = advert(adCtr_)) order.push_back(cur);
    stackTogether(order);
}

void Tower::onAdvertEnded() {
    switch (billboardPhase_) {
    case kBillboardShowing: {
        Sprite* done = advert(adCtr_);
        // With three adverts, when 3 has finished its display adCtr_ goes to 1 and advert 3 plays
        // its exit. The order is left alone here, so 3 leaves in front of 1, which waits beneath
        // with display set but not playing.
        adCtr_ = nextAdvert(adCtr_, numAds());
        if (Sprite* cur = advert(adCtr_)) cur->setSequence("display");
        if (done) {
            done->setSequence("exit");
            done->play();
        }
        billboardPhase_ = kBillboardLeaving;
        break;
    }
    case kBillboardLeaving: {
        // Only now is the next advert brought to the front; doing it earlier would cover the exit.
        raiseAdverts();
        if (Sprite* cur = advert(adCtr_)) {
            cur->setSequence("display");
            cur->play();
        }
        billboardPhase_ = kBillboardShowing;
        break;
    }
    default:
        break;
    }
}

void Tower::birdIdle() {
    Sprite* bird = bird_;
    if (!bird || bird->sequence() == "fly") return;
    bird->setSequence(sharedDraw(g_, 1, 2) == 1 ? "blink" : "whistle");
    bird->play();
}

void Tower::startBillboard() {
    // Without adverts the phase stays idle, so thawBillboard has nothing to restart.
    if (numAds() < 1) return;
    adCtr_ = 1;
    billboardPhase_ = kBillboardShowing;
    Sprite* first = advert(1);
    first->setSequence("display");
    first->play();
    raiseAdverts();
    // The grid and the crane stay above the playing advert: they are the layer over the adverts.
}

void Tower::freezeBillboard(bool crane) {
    // billboardPhase_ is left as it was, since thawBillboard uses it to tell whether the billboard
    // ever started.
    for (int n = 1; n <= numAds(); ++n)
        if (bboardads_[n]->isPlaying()) bboardads_[n]->pause();
    if (crane && crane_) crane_->pause();
}

void Tower::thawBillboard(bool crane) {
    // The crane comes before the check, so it moves again even if the billboard is idle or the day
    // has ended.
    if (crane && crane_) crane_->play();
    if (billboardPhase_ == kBillboardIdle || clock_.ended()) return;
    // An exit cut short by the pause is not finished: the current advert simply shows again.
    raiseAdverts();
    if (Sprite* cur = advert(adCtr_)) {
        cur->setSequence("display");
        cur->play();
    }
    // Must match the display just started: left at kBillboardLeaving, the end of this display
    // would be taken for the end of an exit and the same advert would play again.
    billboardPhase_ = kBillboardShowing;
}

} // namespace hl
