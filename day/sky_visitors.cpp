// Sky visitors: the flyer that lands on the roof, the alien ship that beams a VIP down, the kaiju
// behind the tower.
#include "day/sky_visitors.h"

#include "day/card.h"
#include "day/clock.h"
#include "day/events.h"
#include "day/pause.h"
#include "day/riders.h"
#include "day/scenery.h"
#include "day/shared_random.h"
#include "day/visitors.h"
#include "game/settings.h"
#include "model/progress.h"

namespace hl {

using Sky = SkyVisitors::Day;

// The component's own state, reached only from this file.
struct SkyVisitorsAccess {
    static SkyFlyer& flyer(Sky& d) { return d.sky.flyer_; }
    static AlienShip& ship(Sky& d) { return d.sky.ship_; }
    static KaijuRecord& kaiju(Sky& d) { return d.sky.kaiju_; }
    static KaijuWalk& walk(Sky& d) { return d.sky.walk_; }
};

namespace {

constexpr float kFlyerW = 104, kFlyerH = 62;
constexpr float kShipW = 266, kShipH = 292;
constexpr int kKaijuTickMs = 100, kShakeMs = 100, kShakeSteps = 10;
constexpr int kKaijuHoldTicks = 10; // 1000 ms
constexpr float kKaijuStep = 10;

SkyFlyer& flyerOf(Sky& d) {
    return SkyVisitorsAccess::flyer(d);
}
AlienShip& shipOf(Sky& d) {
    return SkyVisitorsAccess::ship(d);
}
KaijuRecord& kaijuOf(Sky& d) {
    return SkyVisitorsAccess::kaiju(d);
}
KaijuWalk& walkOf(Sky& d) {
    return SkyVisitorsAccess::walk(d);
}

// The roof's upper edge (the tower top's top), where flyers stand.
float roofTop(const Sky& d) {
    if (d.tower.towertop()) return d.tower.towertop()->contentBounds().yMin;
    return d.tower.floorY(d.tower.height()) - d.tower.floorht() / 2 - 12;
}
float roofCentre(const Sky& d) {
    if (d.tower.towertop()) return d.tower.towertop()->y;
    return roofTop(d) + 6;
}
float groundLine(const Sky& d) {
    return d.tower.floorY(2) + d.tower.floorht() / 2;
}

int playOnce(Sky& d, const std::string& name) {
    return d.sound.play(name);
}
void stopSound(Sky& d, int& channel) {
    if (channel >= 0 && d.g.svc.audio) d.g.svc.audio->stop(channel);
    channel = -1;
}

// ---- the sky visitors: one machine, the flyer and the ship as data --------------------------

// What tells the two apart: the pending mark they leave with the visitors, their sound, how they come in,
// the moves of each leg and what goes with them at the end.
struct VisitorKind {
    int pending;
    std::string (*sound)(const Sky& d);
    void (*enter)(Sky& d);          // makes its pictures, before the first leg
    void (*leg)(Sky& d, int state); // starts leg `state`'s moves
    void (*resuming)(Sky& d);       // before a paused leg starts again
    void (*leave)(Sky& d);          // removes its pictures at the end
    SkyVisitor& (*of)(Sky& d);
};

void stopVisitor(Sky& d, SkyVisitor& v) {
    for (TransitionId& t : v.moves)
        d.eng.cancel(t);
    v.moves.clear();
}

// Starts leg `state` from where the visitor stands, at the leg's full length.
void visitorLeg(Sky& d, const VisitorKind& k, int state) {
    SkyVisitor& v = k.of(d);
    if (!v.image) return;
    stopVisitor(d, v);
    v.state = state;
    k.leg(d, state);
}

void visitorStart(Sky& d, const VisitorKind& k) {
    SkyVisitor& v = k.of(d);
    stopSound(d, v.channel);
    k.enter(d);
    v.state = 1;
    v.down = false;
    v.channel = playOnce(d, k.sound(d));
    v.active = true;
    v.paused = false;
    d.visitors.skyVisitorOut(k.pending);
    visitorLeg(d, k, 1);
}

void visitorEnd(Sky& d, const VisitorKind& k) {
    SkyVisitor& v = k.of(d);
    stopSound(d, v.channel);
    k.leave(d);
    v.active = false;
    v.state = 0;
    // Only the visitor's own pending mark goes: a case made pending meanwhile stays.
    d.visitors.skyVisitorGone(k.pending);
}

void visitorPause(Sky& d, const VisitorKind& k) {
    SkyVisitor& v = k.of(d);
    if (!v.active) return;
    stopVisitor(d, v);
    stopSound(d, v.channel);
    v.paused = true;
}

void visitorResume(Sky& d, const VisitorKind& k) {
    SkyVisitor& v = k.of(d);
    if (!v.active || !v.paused) return;
    v.paused = false;
    k.resuming(d);
    v.channel = playOnce(d, k.sound(d));
    visitorLeg(d, k, v.state);
}

// A move of visitor v's current leg; `then` runs when it is complete.
void move(Sky& d, SkyVisitor& v, Node& n, Tween tw, void (*then)(Sky&) = nullptr) {
    if (then) tw.onComplete = [&d, then](Node&) { then(d); };
    v.moves.push_back(d.eng.to(n, tw));
}

extern const VisitorKind kFlyer, kShip;

// ---- the sky flyer -------------------------------------------------------------------------

void flyerLanded(Sky& d) {
    SkyFlyer& f = flyerOf(d);
    ProgressRecord& rec = d.g.rec;
    f.VIPctr = 0;
    f.state = 2;
    f.down = true;
    if (rec.tutorials.firstchopper == 0) {
        rec.tutorials.firstchopper = 1;
        writeKey(rec, d.g.settings, "tutorials.firstchopper");
        d.pause.holdForLesson();
        d.card.show("art/tut_chopper.png", [&d]() {
            d.pause.setLesson(false);
            // The release restarts the current leg: the 2000 ms on the roof.
            d.pause.release();
        });
        return;
    }
    visitorLeg(d, kFlyer, 2);
}

void flyerEnter(Sky& d) {
    SkyFlyer& f = flyerOf(d);
    Engine& eng = d.eng;
    if (f.image) f.image->remove();
    const std::string art = flyerArt(d.facts.dayTheme, eng.highRes(), sharedDraw(d.g, 1, 2));
    auto sheet = eng.newImageSheet(art, static_cast<int>(kFlyerW), static_cast<int>(kFlyerH), 2);
    f.image = eng.newSprite(d.layers[Layer::Flyer], sheet, {Sequence{"fly", 1, 2, {}, 200, 0, false}});
    f.image->setSequence("fly");
    f.image->play();
    f.image->x = d.facts.W + kFlyerW / 2;
    f.image->y = roofTop(d) - 150;
    f.VIPctr = 0;
}

void flyerLeg(Sky& d, int state) {
    SkyFlyer& f = flyerOf(d);
    Tween tw;
    tw.time = kFlyerLegMs[state];
    tw.x = f.image->x; // leg 2, on the roof, is a wait where it stands
    tw.y = f.image->y;
    void (*then)(Sky&) = nullptr;
    switch (state) {
    case 1:
        tw.x = d.facts.W / 2 + 90;
        // The roof's slab lies 12 points below the top of its picture, the skids 10 points above
        // the bottom of the flyer's frame.
        tw.y = roofTop(d) + 12 + 10 - kFlyerH / 2;
        then = flyerLanded;
        break;
    case 2:
        f.down = true;
        then = [](Sky& d) { visitorLeg(d, kFlyer, 3); };
        break;
    case 3:
        f.down = false;
        tw.x = d.facts.W / 2 - 50;
        tw.y = roofTop(d) - 150;
        then = [](Sky& d) { visitorLeg(d, kFlyer, 4); };
        break;
    case 4:
        tw.x = -kFlyerW / 2;
        then = [](Sky& d) { visitorEnd(d, kFlyer); };
        break;
    default:
        return;
    }
    move(d, f, *f.image, tw, then);
}

void flyerLeave(Sky& d) {
    SkyFlyer& f = flyerOf(d);
    if (f.image) f.image->remove();
    f.image = nullptr;
    f.down = false;
}

// ---- the alien ship ------------------------------------------------------------------------

std::string shipSound(const Sky& d) {
    return d.sky.ship().whichsfx == 1 ? "sfx_alien" : "sfx_alien2";
}

void passengerLanded(Sky& d) {
    AlienShip& s = shipOf(d);
    s.state = 3;
    s.down = true;
    d.events.emit(&DayEvents::visitorLanded);
    d.clock.holdArrivals(false);
    visitorLeg(d, kShip, 3);
}

// The beamed passenger: a rider figure of the drawn alien kind, tilted, under the ship.
void makeBeam(Sky& d) {
    AlienShip& s = shipOf(d);
    if (s.beam) return;
    s.passengerKind = sharedDraw(d.g, 18, 20);
    auto sheet = s.passengerKind <= 71 ? d.g.run.sheet[s.passengerKind] : nullptr;
    if (!sheet) {
        auto blank = std::make_shared<ImageSheet>();
        blank->frameW = static_cast<int>(kFigureW);
        blank->frameH = static_cast<int>(kFigureH);
        blank->numFrames = 16;
        blank->columns = 4;
        sheet = blank;
    }
    s.beam = d.eng.newSprite(d.layers[Layer::Beam], sheet, {Sequence{"walk", 1, 4, {}, 100, 0, false}});
    s.beam->setSequence("walk");
    s.beam->play();
    s.beam->rotation = 15;
    s.beam->x = s.image->x;
    s.beam->y = s.image->y;
}

void shipEnter(Sky& d) {
    AlienShip& s = shipOf(d);
    Engine& eng = d.eng;
    // Nobody comes while the ship is on its way down.
    d.clock.holdArrivals(true);
    if (s.image) s.image->remove();
    if (s.alienmask) s.alienmask->remove();
    if (s.beam) s.beam->remove();
    s.beam = nullptr;
    s.alienmask = eng.newRect(d.layers[Layer::ShipMask], d.facts.W, d.facts.H);
    anchor::TopLeft(*s.alienmask);
    s.alienmask->x = 0;
    s.alienmask->y = 0;
    s.alienmask->fill = {5.f / 255.f, 5.f / 255.f, 5.f / 255.f, 1};
    s.alienmask->alpha = 0;
    auto sheet =
        eng.newImageSheet("art/bg_mothership.png", static_cast<int>(kShipW), static_cast<int>(kShipH), 4);
    s.image = eng.newSprite(d.layers[Layer::Ship], sheet, {Sequence{"fly", 1, 4, {}, 500, 0, false}});
    s.image->setSequence("fly");
    s.image->play();
    s.image->x = d.facts.W / 2 + 80;
    s.image->y = -kShipH / 2;
    s.whichsfx = sharedDraw(d.g, 1, 2);
}

void shipLeg(Sky& d, int state) {
    AlienShip& s = shipOf(d);
    Tween sky; // the sky darkens while the ship comes and clears as it goes
    sky.time = kShipLegMs;
    Tween tw;
    tw.time = kShipLegMs;
    switch (state) {
    case 1:
        sky.alpha = 0.5f;
        if (s.alienmask) move(d, s, *s.alienmask, sky);
        tw.y = roofTop(d) - 200;
        move(d, s, *s.image, tw, [](Sky& d) {
            makeBeam(d);
            visitorLeg(d, kShip, 2);
        });
        break;
    case 2:
        tw.y = roofCentre(d) + 28;
        if (s.beam) move(d, s, *s.beam, tw, passengerLanded);
        break;
    case 3:
        sky.alpha = 0;
        if (s.alienmask) move(d, s, *s.alienmask, sky);
        tw.y = -kShipH / 2;
        move(d, s, *s.image, tw, [](Sky& d) { visitorEnd(d, kShip); });
        break;
    default:
        break;
    }
}

void shipLeave(Sky& d) {
    AlienShip& s = shipOf(d);
    if (s.image) s.image->remove();
    if (s.alienmask) s.alienmask->remove();
    s.image = nullptr;
    s.alienmask = nullptr;
}

const VisitorKind kFlyer{
    3,          [](const Sky& d) { return flyerSound(d.facts.dayTheme); }, flyerEnter, flyerLeg, [](Sky&) {},
    flyerLeave, [](Sky& d) -> SkyVisitor& { return flyerOf(d); }};

const VisitorKind kShip{
    4, shipSound, shipEnter, shipLeg,
    // Resume all let the arrival timer go: it stays held until the passenger is on the roof.
    [](Sky& d) {
        if (shipOf(d).state == 1 || shipOf(d).state == 2) d.clock.holdArrivals(true);
    },
    shipLeave, [](Sky& d) -> SkyVisitor& { return shipOf(d); }};

void screenShake(Sky& d);

// ---- the kaiju -----------------------------------------------------------------------------

void showKaijuFrame(Sky& d, int frame) {
    KaijuRecord& k = kaijuOf(d);
    k.frame = frame;
    float x = k.image ? k.image->x : 0, y = k.image ? k.image->y : 0;
    Image* img =
        d.eng.newImageRectNoDimensions(d.layers[Layer::Kaiju], "art/kaiju" + std::to_string(frame) + ".png");
    img->x = x;
    img->y = y;
    if (k.image) k.image->remove();
    k.image = img;
}

float kaijuWidth(const Sky& d) {
    const KaijuRecord& k = d.sky.kaiju();
    return k.image && k.image->width() > 0 ? k.image->width() : 180;
}

// Every second tick the walk cycle 1 -> 2 -> 3 -> 1 moves on.
void kaijuWalkFrame(Sky& d) {
    if (++walkOf(d).frameDelay < 2) return;
    walkOf(d).frameDelay = 0;
    showKaijuFrame(d, kaijuOf(d).frame >= 3 ? 1 : kaijuOf(d).frame + 1);
}

void kaijuGone(Sky& d) {
    screenShake(d);
    if (kaijuOf(d).image) kaijuOf(d).image->remove();
    kaijuOf(d).image = nullptr;
    kaijuOf(d).active = false;
    d.eng.cancel(kaijuOf(d).timer);
    walkOf(d).phase = 0;
}

void kaijuTick(Sky& d) {
    KaijuWalk& x = walkOf(d);
    KaijuRecord& k = kaijuOf(d);
    if (!k.image) return;
    const float w = kaijuWidth(d);
    switch (x.phase) {
    case 1: // walking in, until its left edge is 220 points left of the centre
        kaijuWalkFrame(d);
        if (k.image->x - w / 2 < d.facts.W / 2 - 220) {
            k.image->x += kKaijuStep;
        } else {
            d.sound.play("sfx_roar");
            screenShake(d);
            x.phase = 2;
            walkOf(d).frameDelay = 0;
            showKaijuFrame(d, 4);
        }
        break;
    case 2: // rising: frames 4, 5, 6
        if (++walkOf(d).frameDelay < 2) break;
        walkOf(d).frameDelay = 0;
        if (k.frame < 6) showKaijuFrame(d, k.frame + 1);
        if (k.frame >= 6) {
            x.phase = 3;
            x.hold = 0;
        }
        break;
    case 3: // holding for a second
        if (++x.hold >= kKaijuHoldTicks) {
            x.phase = 4;
            x.descentStep = 0;
            walkOf(d).frameDelay = 0;
        }
        break;
    case 4: { // descending: frames 6, 5, 4, 3
        static constexpr int kDescent[] = {6, 5, 4, 3};
        if (++walkOf(d).frameDelay < 2) break;
        walkOf(d).frameDelay = 0;
        showKaijuFrame(d, kDescent[x.descentStep]);
        if (++x.descentStep >= std::size(kDescent)) x.phase = 5;
        break;
    }
    case 5: // walking out behind the tower, until it is gone beyond the right edge
        kaijuWalkFrame(d);
        k.image->x += kKaijuStep;
        if (k.image->x >= d.facts.W + w / 2) kaijuGone(d);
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
    // By theme: normal, Halloween, Christmas, space.
    static const char* const kSounds[] = {"sfx_chopper", "sfx_thunder", "sfx_sleigh", "sfx_alien2"};
    return kSounds[dayTheme >= 1 && dayTheme <= 3 ? dayTheme : 0];
}

void SkyVisitors::startFlyer() {
    visitorStart(d_, kFlyer);
}

void SkyVisitors::startShip() {
    visitorStart(d_, kShip);
}

void SkyVisitors::armKaiju() {
    kaiju_.due = true;
}

void SkyVisitors::startKaiju() {
    Sky& d = d_;
    kaijuOf(d).due = false;
    kaijuOf(d).active = true;
    KaijuRecord& k = kaijuOf(d);
    if (k.image) k.image->remove();
    k.image = nullptr;
    walkOf(d).frameDelay = 0;
    showKaijuFrame(d, 1);
    // Its right edge on the screen's left edge, standing on the ground, behind the tower.
    const float w = kaijuWidth(d);
    const float h = k.image->height() > 0 ? k.image->height() : 240;
    k.image->x = -w / 2;
    k.image->y = groundLine(d) - h / 2;
    walkOf(d).phase = 1;
    d.eng.cancel(k.timer);
    k.timer = d.eng.timer(
        kKaijuTickMs, [&d]() { kaijuTick(d); }, 0);
}

namespace {

// In place of the shake: the day dims a little and comes back, over the shake's second.
void calmShake(Sky& d) {
    KaijuWalk& x = walkOf(d);
    if (x.calmVeil) x.calmVeil->remove();
    RectShape* veil = d.eng.newRect(d.layers[Layer::Effects], d.facts.W, d.facts.H);
    anchor::TopLeft(*veil);
    veil->fill = {0.1f, 0.05f, 0.15f, 1};
    veil->alpha = 0;
    x.calmVeil = veil;
    Tween in;
    in.alpha = 0.25f;
    in.time = kShakeMs * kShakeSteps / 2;
    in.onComplete = [&d](Node& n) {
        Tween out;
        out.alpha = 0;
        out.time = kShakeMs * kShakeSteps / 2;
        out.onComplete = [&d](Node& n) {
            if (walkOf(d).calmVeil == &n) walkOf(d).calmVeil = nullptr;
            n.remove();
        };
        d.eng.to(n, out);
    };
    d.eng.to(*veil, in);
}

void screenShake(Sky& d) {
    KaijuWalk& x = walkOf(d);
    KaijuRecord& k = kaijuOf(d);
    if (!d.eng.active(k.shakeTimer)) {
        x.shakeBaseX = d.view->x;
        x.shakeBaseY = d.view->y;
    }
    d.eng.cancel(k.shakeTimer);
    k.shakeCtr = 0;
    kaijuOf(d).shake = 0;
    if (d.g.run.prefs.reduceMotion) calmShake(d);
    k.shakeTimer = d.eng.timer(
        kShakeMs,
        [&d]() {
            KaijuWalk& x = walkOf(d);
            KaijuRecord& k = kaijuOf(d);
            k.shakeCtr += 1;
            kaijuOf(d).shake = k.shakeCtr;
            if (k.shakeCtr % 2 == 1) {
                // Drawn also with calmer motion, so the day's random sequence stays the same.
                k.shakeX = static_cast<float>(sharedDraw(d.g, -5, 5));
                k.shakeY = static_cast<float>(sharedDraw(d.g, -5, 5));
                if (!d.g.run.prefs.reduceMotion) {
                    d.view->x = x.shakeBaseX + k.shakeX;
                    d.view->y = x.shakeBaseY + k.shakeY;
                }
            } else {
                d.view->x = x.shakeBaseX;
                d.view->y = x.shakeBaseY;
            }
            if (k.shakeCtr >= kShakeSteps) kaijuOf(d).shake = 0;
        },
        kShakeSteps);
}

} // namespace

void SkyVisitors::onArrival(ArrivalDraft& a) {
    if (flyer_.down && flyer_.VIPctr < 3) {
        a.kind = sharedDraw(d_.g, 11, 14);
        flyer_.VIPctr += 1;
    }
    AlienShip& s = ship_;
    if (s.down) {
        a.kind = s.passengerKind;
        a.startFloor = d_.facts.fixed.numFloors;
        a.fromFlyer = false;
        if (s.beam) s.beam->remove();
        s.beam = nullptr;
        s.down = false;
    }
}

void SkyVisitors::holdFlyer(bool held) {
    held ? visitorPause(d_, kFlyer) : visitorResume(d_, kFlyer);
}

void SkyVisitors::eventBegins(int event) {
    if (event == kEventFlyer) startFlyer();
    if (event == kEventAlien) startShip();
    if (event == kEventKaiju) startKaiju();
}

void SkyVisitors::dayHeld(bool held) {
    held ? d_.eng.pause(kaiju_.timer) : d_.eng.resume(kaiju_.timer);
    for (const VisitorKind* k : {&kFlyer, &kShip})
        held ? visitorPause(d_, *k) : visitorResume(d_, *k);
}

} // namespace hl
