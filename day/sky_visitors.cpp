// Sky visitors and weather: the flyer that lands on the roof, the alien ship that beams a VIP down,
// the kaiju behind the tower, the storm's end and the flood.
#include "day/sky_visitors.h"

#include "day/day_scene.h"
#include "day/lift.h"
#include "day/panels.h"
#include "day/rain.h"
#include "day/riders.h"
#include "game/settings.h"
#include "model/progress.h"

namespace hl {

// What the sky visitors keep per day scene beyond the shared records.
struct SkyExtra {
    int kaijuPhase = 0; // 1 walking in, 2 rising, 3 holding, 4 descending, 5 walking out
    int kaijuHold = 0;  // ticks held after the last rising frame
    size_t descentStep = 0;
    float shakeBaseX = 0, shakeBaseY = 0;
    Ref<RectShape> calmVeil;  // calmer motion: the shake's gentle dimming in its place
    bool flyerPaused = false; // silenced and stopped by a pause
    bool shipPaused = false;
};

namespace {

constexpr float kFlyerW = 104, kFlyerH = 62;
constexpr float kShipW = 266, kShipH = 292;
constexpr int kKaijuTickMs = 100, kShakeMs = 100, kShakeSteps = 10;
constexpr int kKaijuHoldTicks = 10; // 1000 ms
constexpr float kKaijuStep = 10;

SkyExtra& extra(DayScene& d) {
    if (!d.skyExtra) d.skyExtra = std::make_shared<SkyExtra>();
    return *d.skyExtra;
}

// The roof's upper edge (the tower top's top), where flyers stand.
float roofTop(const DayScene& d) {
    if (d.tower.towertop) return d.tower.towertop->contentBounds().yMin;
    return floorY(d, d.tower.height) - d.tower.floorht / 2 - 12;
}
float roofCentre(const DayScene& d) {
    if (d.tower.towertop) return d.tower.towertop->y;
    return roofTop(d) + 6;
}
float groundLine(const DayScene& d) {
    return floorY(d, 2) + d.tower.floorht / 2;
}

int playOnce(DayScene& d, const std::string& name) {
    if (d.sfx != 1 || !d.g.svc.audio) return -1;
    return d.g.svc.audio->play(name, -1, 0);
}
void stopSound(DayScene& d, int& channel) {
    if (channel >= 0 && d.g.svc.audio) d.g.svc.audio->stop(channel);
    channel = -1;
}

// ---- the sky flyer -------------------------------------------------------------------------

void flyerLeg(DayScene& d, int state);

void flyerEnd(DayScene& d) {
    SkyFlyer& f = d.flyer;
    stopSound(d, f.channel);
    if (f.image) f.image->remove();
    f.image = nullptr;
    f.active = false;
    f.down = false;
    f.state = 0;
    // Only the flyer's own pending mark goes: a case made pending meanwhile stays.
    if (d.pendingVisitor == 3) d.pendingVisitor = 0;
}

void flyerLanded(DayScene& d) {
    SkyFlyer& f = d.flyer;
    ProgressRecord& rec = d.g.rec;
    f.VIPctr = 0;
    f.state = 2;
    f.down = true;
    if (rec.tutorials.firstchopper == 0) {
        rec.tutorials.firstchopper = 1;
        writeKey(rec, d.g.settings, "tutorials.firstchopper");
        d.tutorialmode = true;
        d.gamePaused = true;
        pauseAll(d);
        showCard(d, "art/tut_chopper.png", [&d]() {
            d.tutorialmode = false;
            d.gamePaused = false;
            // Resume all restarts the current leg: the 2000 ms on the roof.
            resumeAll(d);
        });
        return;
    }
    flyerLeg(d, 2);
}

// Starts leg `state` from where the flyer stands, at the leg's full length.
void flyerLeg(DayScene& d, int state) {
    SkyFlyer& f = d.flyer;
    if (!f.image) return;
    Engine& eng = d.eng;
    for (TransitionId* t : {&f.flydown, &f.unload, &f.flyup, &f.flystraight})
        eng.cancel(*t);
    f.state = state;
    Tween tw;
    tw.time = kFlyerLegMs[state];
    const float high = roofTop(d) - 150;
    switch (state) {
    case 1:
        tw.x = d.W / 2 + 90;
        // The roof's slab lies 12 points below the top of its picture, the skids 10 points above
        // the bottom of the flyer's frame.
        tw.y = roofTop(d) + 12 + 10 - kFlyerH / 2;
        tw.onComplete = [&d](Node&) { flyerLanded(d); };
        f.flydown = eng.to(*f.image, tw);
        break;
    case 2:
        f.down = true;
        tw.x = f.image->x;
        tw.y = f.image->y;
        tw.onComplete = [&d](Node&) { flyerLeg(d, 3); };
        f.unload = eng.to(*f.image, tw);
        break;
    case 3:
        f.down = false;
        tw.x = d.W / 2 - 50;
        tw.y = high;
        tw.onComplete = [&d](Node&) { flyerLeg(d, 4); };
        f.flyup = eng.to(*f.image, tw);
        break;
    case 4:
        tw.x = -kFlyerW / 2;
        tw.y = f.image->y;
        tw.onComplete = [&d](Node&) { flyerEnd(d); };
        f.flystraight = eng.to(*f.image, tw);
        break;
    default:
        break;
    }
}

// ---- the alien ship ------------------------------------------------------------------------

void shipLeg(DayScene& d, int state);

void shipEnd(DayScene& d) {
    AlienShip& s = d.ship;
    stopSound(d, s.channel);
    if (s.image) s.image->remove();
    if (s.alienmask) s.alienmask->remove();
    s.image = nullptr;
    s.alienmask = nullptr;
    s.active = false;
    s.state = 0;
    if (d.pendingVisitor == 4) d.pendingVisitor = 0;
}

void passengerLanded(DayScene& d) {
    AlienShip& s = d.ship;
    s.state = 3;
    s.down = true;
    arrivalStep(d);
    d.eng.resume(d.arrivalTimer);
    shipLeg(d, 3);
}

void shipToFront(DayScene& d) {
    for (Node* n :
         std::initializer_list<Node*>{d.ship.image, d.scenery.statbar, d.goodBar, d.goodText, d.badBar,
                                      d.badText, d.scenery.scoreText, d.scenery.clockText})
        if (n) n->toFront();
    for (auto& m : d.lift.liftList) {
        if (m.image) m.image->toFront();
        if (m.label) m.label->toFront();
        if (m.cue) m.cue->toFront();
    }
}

void shipLeg(DayScene& d, int state) {
    AlienShip& s = d.ship;
    if (!s.image) return;
    Engine& eng = d.eng;
    for (TransitionId* t : {&s.flydown, &s.unload, &s.flyup, &s.dimsky})
        eng.cancel(*t);
    s.state = state;
    const float above = -kShipH / 2;
    switch (state) {
    case 1: {
        if (s.alienmask) {
            Tween dim;
            dim.alpha = 0.5f;
            dim.time = kShipLegMs;
            s.dimsky = eng.to(*s.alienmask, dim);
        }
        Tween down;
        down.y = roofTop(d) - 200;
        down.time = kShipLegMs;
        down.onComplete = [&d](Node&) {
            AlienShip& s = d.ship;
            if (!s.beam) {
                s.passengerKind = d.rnd(18, 20);
                auto sheet = s.passengerKind <= 71 ? d.g.run.sheet[s.passengerKind] : nullptr;
                if (!sheet) {
                    auto blank = std::make_shared<ImageSheet>();
                    blank->frameW = static_cast<int>(kFigureW);
                    blank->frameH = static_cast<int>(kFigureH);
                    blank->numFrames = 16;
                    blank->columns = 4;
                    sheet = blank;
                }
                s.beam = d.eng.newSprite(*d.view, sheet, {Sequence{"walk", 1, 4, {}, 100, 0, false}});
                s.beam->setSequence("walk");
                s.beam->play();
                s.beam->rotation = 15;
                s.beam->x = s.image->x;
                s.beam->y = s.image->y;
            }
            shipLeg(d, 2);
        };
        s.flydown = eng.to(*s.image, down);
        break;
    }
    case 2: {
        shipToFront(d);
        if (!s.beam) break;
        Tween lower;
        lower.y = roofCentre(d) + 28;
        lower.time = kShipLegMs;
        lower.onComplete = [&d](Node&) { passengerLanded(d); };
        s.unload = eng.to(*s.beam, lower);
        break;
    }
    case 3: {
        if (s.alienmask) {
            Tween clear;
            clear.alpha = 0;
            clear.time = kShipLegMs;
            s.dimsky = eng.to(*s.alienmask, clear);
        }
        Tween up;
        up.y = above;
        up.time = kShipLegMs;
        up.onComplete = [&d](Node&) { shipEnd(d); };
        s.flyup = eng.to(*s.image, up);
        break;
    }
    default:
        break;
    }
}

// ---- the kaiju -----------------------------------------------------------------------------

void showKaijuFrame(DayScene& d, int frame) {
    KaijuRecord& k = d.kaiju;
    k.frame = frame;
    float x = k.image ? k.image->x : 0, y = k.image ? k.image->y : 0;
    Image* img = d.eng.newImageRectNoDimensions(*d.view, "art/kaiju" + std::to_string(frame) + ".png");
    img->x = x;
    img->y = y;
    if (k.image) {
        d.view->insert(img, d.view->indexOf(k.image));
        k.image->remove();
    }
    k.image = img;
    restack(d);
}

float kaijuWidth(const DayScene& d) {
    return d.kaiju.image && d.kaiju.image->width() > 0 ? d.kaiju.image->width() : 180;
}

// Every second tick the walk cycle 1 -> 2 -> 3 -> 1 moves on.
void kaijuWalkFrame(DayScene& d) {
    if (++d.frameDelayCtr < 2) return;
    d.frameDelayCtr = 0;
    showKaijuFrame(d, d.kaiju.frame >= 3 ? 1 : d.kaiju.frame + 1);
}

void kaijuGone(DayScene& d) {
    screenShake(d);
    if (d.kaiju.image) d.kaiju.image->remove();
    d.kaiju.image = nullptr;
    d.kaijuActive = false;
    d.eng.cancel(d.kaiju.timer);
    extra(d).kaijuPhase = 0;
}

void kaijuTick(DayScene& d) {
    SkyExtra& x = extra(d);
    KaijuRecord& k = d.kaiju;
    if (!k.image) return;
    const float w = kaijuWidth(d);
    switch (x.kaijuPhase) {
    case 1: // walking in, until its left edge is 220 points left of the centre
        kaijuWalkFrame(d);
        if (k.image->x - w / 2 < d.W / 2 - 220) {
            k.image->x += kKaijuStep;
        } else {
            d.playSfx("sfx_roar");
            screenShake(d);
            x.kaijuPhase = 2;
            d.frameDelayCtr = 0;
            showKaijuFrame(d, 4);
        }
        break;
    case 2: // rising: frames 4, 5, 6
        if (++d.frameDelayCtr < 2) break;
        d.frameDelayCtr = 0;
        if (k.frame < 6) showKaijuFrame(d, k.frame + 1);
        if (k.frame >= 6) {
            x.kaijuPhase = 3;
            x.kaijuHold = 0;
        }
        break;
    case 3: // holding for a second
        if (++x.kaijuHold >= kKaijuHoldTicks) {
            x.kaijuPhase = 4;
            x.descentStep = 0;
            d.frameDelayCtr = 0;
        }
        break;
    case 4: { // descending: frames 6, 5, 4, 3
        static constexpr int kDescent[] = {6, 5, 4, 3};
        if (++d.frameDelayCtr < 2) break;
        d.frameDelayCtr = 0;
        showKaijuFrame(d, kDescent[x.descentStep]);
        if (++x.descentStep >= std::size(kDescent)) x.kaijuPhase = 5;
        break;
    }
    case 5: // walking out behind the tower, until it is gone beyond the right edge
        kaijuWalkFrame(d);
        k.image->x += kKaijuStep;
        if (k.image->x >= d.W + w / 2) kaijuGone(d);
        break;
    default:
        break;
    }
}

} // namespace

std::string flyerArt(int dayTheme, bool highRes, int n) {
    const char* base = "art/bg_chopper";
    if (highRes) {
        if (dayTheme == 1) base = "art/bg_ship";
        if (dayTheme == 2) base = "art/bg_sleigh";
        if (dayTheme == 3) base = "art/bg_alienship";
    }
    return base + std::to_string(n) + ".png";
}

std::string flyerSound(int dayTheme) {
    switch (dayTheme) {
    case 1:
        return "sfx_thunder";
    case 2:
        return "sfx_sleigh";
    case 3:
        return "sfx_alien2";
    default:
        return "sfx_chopper";
    }
}

void startSkyFlyer(DayScene& d) {
    SkyFlyer& f = d.flyer;
    Engine& eng = d.eng;
    if (f.image) f.image->remove();
    stopSound(d, f.channel);
    const std::string art = flyerArt(d.dayTheme, eng.highRes(), d.rnd(1, 2));
    auto sheet = eng.newImageSheet(art, static_cast<int>(kFlyerW), static_cast<int>(kFlyerH), 2);
    f.image = eng.newSprite(*d.view, sheet, {Sequence{"fly", 1, 2, {}, 200, 0, false}});
    f.image->setSequence("fly");
    f.image->play();
    f.image->x = d.W + kFlyerW / 2;
    f.image->y = roofTop(d) - 150;
    f.state = 1;
    f.down = false;
    f.VIPctr = 0;
    f.channel = playOnce(d, flyerSound(d.dayTheme));
    f.active = true;
    extra(d).flyerPaused = false;
    d.pendingVisitor = 3;
    restack(d);
    flyerLeg(d, 1);
}

void startAlienShip(DayScene& d) {
    AlienShip& s = d.ship;
    Engine& eng = d.eng;
    // Nobody comes while the ship is on its way down.
    eng.pause(d.arrivalTimer);
    if (s.image) s.image->remove();
    if (s.alienmask) s.alienmask->remove();
    if (s.beam) s.beam->remove();
    s.beam = nullptr;
    s.down = false;
    stopSound(d, s.channel);

    s.alienmask = eng.newRect(*d.view, d.W, d.H);
    anchor::TopLeft(*s.alienmask);
    s.alienmask->x = 0;
    s.alienmask->y = 0;
    s.alienmask->fill = {5.f / 255.f, 5.f / 255.f, 5.f / 255.f, 1};
    s.alienmask->alpha = 0;
    auto sheet =
        eng.newImageSheet("art/bg_mothership.png", static_cast<int>(kShipW), static_cast<int>(kShipH), 4);
    s.image = eng.newSprite(*d.view, sheet, {Sequence{"fly", 1, 4, {}, 500, 0, false}});
    s.image->setSequence("fly");
    s.image->play();
    s.image->x = d.W / 2 + 80;
    s.image->y = -kShipH / 2;
    s.state = 1;
    s.whichsfx = d.rnd(1, 2);
    s.channel = playOnce(d, s.whichsfx == 1 ? "sfx_alien" : "sfx_alien2");
    s.active = true;
    extra(d).shipPaused = false;
    d.pendingVisitor = 4;
    restack(d);
    shipLeg(d, 1);
}

void startKaiju(DayScene& d) {
    d.triggerKaiju = false;
    d.kaijuActive = true;
    KaijuRecord& k = d.kaiju;
    if (k.image) k.image->remove();
    k.image = nullptr;
    d.frameDelayCtr = 0;
    showKaijuFrame(d, 1);
    // Its right edge on the screen's left edge, standing on the ground, behind the tower.
    const float w = kaijuWidth(d);
    const float h = k.image->height() > 0 ? k.image->height() : 240;
    k.image->x = -w / 2;
    k.image->y = groundLine(d) - h / 2;
    extra(d).kaijuPhase = 1;
    d.eng.cancel(k.timer);
    k.timer = d.eng.timer(
        kKaijuTickMs, [&d]() { kaijuTick(d); }, 0);
}

namespace {

// In place of the shake: the day dims a little and comes back, over the shake's second.
void calmShake(DayScene& d) {
    SkyExtra& x = extra(d);
    if (x.calmVeil) x.calmVeil->remove();
    RectShape* veil = d.eng.newRect(*d.view, d.W, d.H);
    anchor::TopLeft(*veil);
    veil->fill = {0.1f, 0.05f, 0.15f, 1};
    veil->alpha = 0;
    x.calmVeil = veil;
    if (d.panels.group) d.panels.group->toFront();
    Tween in;
    in.alpha = 0.25f;
    in.time = kShakeMs * kShakeSteps / 2;
    in.onComplete = [&d](Node& n) {
        Tween out;
        out.alpha = 0;
        out.time = kShakeMs * kShakeSteps / 2;
        out.onComplete = [&d](Node& n) {
            if (d.skyExtra && d.skyExtra->calmVeil == &n) d.skyExtra->calmVeil = nullptr;
            n.remove();
        };
        d.eng.to(n, out);
    };
    d.eng.to(*veil, in);
}

} // namespace

void screenShake(DayScene& d) {
    SkyExtra& x = extra(d);
    KaijuRecord& k = d.kaiju;
    if (!d.eng.active(k.shakeTimer)) {
        x.shakeBaseX = d.view->x;
        x.shakeBaseY = d.view->y;
    }
    d.eng.cancel(k.shakeTimer);
    k.shakeCtr = 0;
    d.shake = 0;
    if (d.g.run.prefs.reduceMotion) calmShake(d);
    k.shakeTimer = d.eng.timer(
        kShakeMs,
        [&d]() {
            SkyExtra& x = extra(d);
            KaijuRecord& k = d.kaiju;
            k.shakeCtr += 1;
            d.shake = k.shakeCtr;
            if (k.shakeCtr % 2 == 1) {
                // Drawn also with calmer motion, so the day's random sequence stays the same.
                k.shakeX = static_cast<float>(d.rnd(-5, 5));
                k.shakeY = static_cast<float>(d.rnd(-5, 5));
                if (!d.g.run.prefs.reduceMotion) {
                    d.view->x = x.shakeBaseX + k.shakeX;
                    d.view->y = x.shakeBaseY + k.shakeY;
                }
            } else {
                d.view->x = x.shakeBaseX;
                d.view->y = x.shakeBaseY;
            }
            if (k.shakeCtr >= kShakeSteps) d.shake = 0;
        },
        kShakeSteps);
}

void skyVisitorsOnArrival(DayScene& d, ArrivalDraft& a) {
    if (d.flyer.down && d.flyer.VIPctr < 3) {
        a.kind = d.rnd(11, 14);
        d.flyer.VIPctr += 1;
    }
    AlienShip& s = d.ship;
    if (s.down) {
        a.kind = s.passengerKind;
        a.startFloor = d.fixed.numFloors;
        a.fromFlyer = false;
        if (s.beam) s.beam->remove();
        s.beam = nullptr;
        s.down = false;
    }
}

void skyFlyerPause(DayScene& d) {
    SkyFlyer& f = d.flyer;
    if (!f.active) return;
    for (TransitionId* t : {&f.flydown, &f.unload, &f.flyup, &f.flystraight})
        d.eng.cancel(*t);
    stopSound(d, f.channel);
    extra(d).flyerPaused = true;
}

void skyFlyerResume(DayScene& d) {
    SkyFlyer& f = d.flyer;
    SkyExtra& x = extra(d);
    if (!f.active || !x.flyerPaused) return;
    x.flyerPaused = false;
    f.channel = playOnce(d, flyerSound(d.dayTheme));
    flyerLeg(d, f.state);
}

void skyVisitorsPause(DayScene& d) {
    skyFlyerPause(d);
    AlienShip& s = d.ship;
    if (!s.active) return;
    for (TransitionId* t : {&s.flydown, &s.unload, &s.flyup, &s.dimsky})
        d.eng.cancel(*t);
    stopSound(d, s.channel);
    extra(d).shipPaused = true;
}

void skyVisitorsResume(DayScene& d) {
    skyFlyerResume(d);
    AlienShip& s = d.ship;
    SkyExtra& x = extra(d);
    if (!s.active || !x.shipPaused) return;
    x.shipPaused = false;
    // Resume all let the arrival timer go: it stays held until the passenger is on the roof.
    if (s.state == 1 || s.state == 2) d.eng.pause(d.arrivalTimer);
    s.channel = playOnce(d, s.whichsfx == 1 ? "sfx_alien" : "sfx_alien2");
    shipLeg(d, s.state);
}

void stormEnd(DayScene& d) {
    if (Sprite* clouds = d.scenery.stormclouds) {
        Tween up;
        up.y = -clouds->height();
        up.time = 2000;
        d.eng.to(*clouds, up);
    }
    rainPause();
    // A paused rain keeps its drops where they stopped; once the storm is over they would hang in
    // the sky for the rest of the day, so they fade out with the clouds.
    if (d.rainGroup) {
        Tween fade;
        fade.alpha = 0;
        fade.time = 2000;
        d.eng.to(*d.rainGroup, fade);
    }
    if (d.rainChannel >= 0 && d.g.svc.audio) d.g.svc.audio->stop(d.rainChannel);
    d.rainChannel = -1;
    for (auto& c : d.scenery.clouds)
        if (c.image) c.image->alpha = 1;
    d.makeitRain = false;
}

void floodRise(DayScene& d) {
    d.floodActive = true;
    Sprite* fl = d.scenery.flood;
    if (!fl) return;
    fl->visible = true;
    fl->setSequence("wave");
    fl->play();
    Tween up;
    up.y = d.scenery.floodRestY;
    up.time = 1000;
    d.eng.to(*fl, up);
}

void floodRecede(DayScene& d) {
    d.floodActive = false;
    Sprite* fl = d.scenery.flood;
    if (!fl) return;
    Tween down;
    down.y = d.scenery.floodRestY + fl->height();
    down.time = 1000;
    d.eng.to(*fl, down);
}

} // namespace hl
