#include "day/lift.h"

#include "day/challenges.h"
#include "day/cues.h"
#include "day/mood.h"
#include "day/panels.h"
#include "day/riders.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "day/visitors.h"
#include "game/settings.h"
#include "model/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hl {

std::string liftLoadSuffix(int load, int capacity) {
    if (load <= 0) return "_active";
    if (capacity <= 0) return "_99full";
    if (3 * load <= capacity) return "_33full";
    if (3 * load <= 2 * capacity) return "_66full";
    return "_99full";
}

void insertPassenger(std::vector<Rider>& passengers, const Rider& r) {
    auto it = std::find_if(passengers.begin(), passengers.end(),
                           [&](const Rider& p) { return p.destinationY < r.destinationY; });
    passengers.insert(it, r);
}

namespace {

int clampInt(int v, int lo, int hi) {
    return std::max(lo, std::min(hi, v));
}
int valRAM(const DayScene& d) {
    return clampInt(d.fixed.valRAM, 1, 3);
}
int valFeatures(const DayScene& d) {
    return clampInt(d.fixed.valFeatures, 0, 5);
}

float statbarHeight(const DayScene& d) {
    return d.status.height();
}

void popIn(DayScene& d, Node& n) {
    n.scale(2);
    n.alpha = 0;
    Tween tw;
    tw.xScale = 1;
    tw.yScale = 1;
    tw.alpha = 1;
    tw.time = 200;
    d.eng.to(n, tw);
}

void clearMarkers(std::vector<ListMarker>& list) {
    for (auto& m : list) {
        if (m.image) m.image->remove();
        if (m.label) m.label->remove();
        if (m.cue) m.cue->remove();
    }
    list.clear();
}

void tintMarker(DayScene& d, const Rider& p, ListMarker& m) {
    Color tint{1, 1, 1, 1};
    Color text{0, 0, 0, 1};
    if (isRelative(p.type)) {
        tint = {1, 1, 0, 1};
    } else if (isCaseKind(p.type)) {
        tint = {0, 1, 0, 1};
    } else if (p.patience > 2 * d.tuning.T) {
        tint = {0, 0, 0, 1};
        text = {1, 1, 1, 1};
    } else if (p.patience > d.tuning.T) {
        tint = {1, 0, 0, 1};
    }
    if (m.image) m.image->setFillColor(tint);
    if (m.label) m.label->color = text;
    markerCue(d, p, m);
}

void departNow(DayScene& d);

// The wait before leaving a stop. A departure that finds the day paused waits for the resume.
void scheduleDeparture(DayScene& d) {
    d.lift.departure = d.eng.timer(200, [&d]() { departNow(d); });
}

void departNow(DayScene& d) {
    if (d.lift.requests.empty()) {
        // Nothing left to go to: stand here and take riders in again.
        d.doneMoving = true;
        startLoadingTimer(d);
        return;
    }
    if (moveToFloor(d, d.lift.requests.front())) return;
    if (d.ended) {
        d.doneMoving = true;
        return;
    }
    scheduleDeparture(d);
}

void unlessTutorialClear(DayScene& d) {
    d.eng.timer(100, [&d]() { d.tutorialmode = false; });
}

// A lesson card that pauses the day and gives it back on release.
void pausingCard(DayScene& d, const std::string& path, std::function<void()> onRelease) {
    d.tutorialmode = true;
    d.gamePaused = true;
    d.panels.pauseAll();
    showCard(d, path, [&d, onRelease]() {
        if (onRelease) onRelease();
        d.gamePaused = false;
        d.panels.resumeAll();
        unlessTutorialClear(d);
    });
}

void walkerArrived(DayScene& d, int floor, Node& fig) {
    auto& ws = d.walkers[floor];
    auto it = std::find_if(ws.begin(), ws.end(), [&](const Rider& r) { return r.figure == &fig; });
    if (it == ws.end()) return;
    int kind = it->type;
    float x = fig.x, y = fig.y;
    ws.erase(it);
    fig.remove();
    riderArrived(d, floor, kind, x, y);
}

} // namespace

void buildLift(DayScene& d) {
    Engine& eng = d.eng;
    int n = d.fixed.numFloors;
    std::string style = std::to_string(valRAM(d));
    d.lift.shaftWalls.assign(n + 1, nullptr);
    d.lift.shaftLabels.assign(n + 1, nullptr);
    d.lift.shaftChips.assign(n + 1, nullptr);
    float wallW = 0;
    for (int f = 1; f <= n; ++f) {
        Image* wall = eng.newImageRectNoDimensions(d.layers.floor(f), "art/shaft" + style + "_wall.png");
        if (wallW == 0) {
            wallW = wall->width() > 0 ? wall->width() : 40;
            d.lift.shaftX = d.W / 2 - 1.5f * wallW;
        }
        wall->x = d.lift.shaftX;
        wall->y = floorY(d, f);
        d.lift.shaftWalls[f] = wall;
        d.lift.shaftChips[f] =
            floorLabelChip(eng, d.layers.floor(f), d.lift.shaftX - wallW / 2 - 10, floorY(d, f));
        Text* label = eng.newText(d.layers.floor(f), floorLabel(f), d.g.run.fontName, 22);
        label->color = {1, 1, 1, 1};
        label->x = d.lift.shaftX - wallW / 2 - 10;
        label->y = floorY(d, f);
        d.lift.shaftLabels[f] = label;
    }
    if (n < 1) d.lift.shaftX = d.W / 2 - 60;

    auto cable = [&](const std::string& file, float y) {
        auto sheet = eng.newImageSheet(file, 40, 20, 4);
        Sprite* s = eng.newSprite(d.layers[Layer::Lift], sheet, {Sequence{"run", 1, 4, {}, 200, 0, false}});
        s->x = d.lift.shaftX;
        s->y = y;
        return s;
    };
    float h = d.tower.floorht();
    d.lift.cableTop = cable("art/shaft" + style + "_cont.png", floorY(d, n) - h / 2 - 10);
    d.lift.cableBottom = cable("art/shaft" + style + "_cont2.png", floorY(d, 1) + h / 2 + 10);

    d.lift.curFloor = d.tally.startfloor;
    d.lift.capacity = d.tuning.capacity;
    d.lift.imagePath = "art/lift" + std::to_string(valFeatures(d)) + "_active.png";
    d.lift.image = eng.newImageRectNoDimensions(d.layers[Layer::Lift], d.lift.imagePath);
    d.lift.image->x = d.lift.shaftX;
    d.lift.image->y = floorY(d, d.lift.curFloor);

    auto benno = eng.newImageSheet("art/Benno.png", 30, 35, 16);
    d.lift.benno = eng.newSprite(
        d.layers[Layer::Lift], benno,
        {Sequence{"default", 5, 4, {}, 3000, 0, false}, Sequence{"stretch", 9, 4, {}, 500, 1, false}});
    d.lift.benno->x = d.lift.shaftX - 10;
    d.lift.benno->y = floorY(d, d.lift.curFloor) + 5;
    d.lift.benno->setSequence("default");
    d.lift.benno->play();
}

void updateLiftImage(DayScene& d) {
    std::string path = "art/lift" + std::to_string(valFeatures(d)) +
                       liftLoadSuffix(d.lift.numPassengers, d.lift.capacity) + ".png";
    if (path == d.lift.imagePath && d.lift.image) return;
    Image* old = d.lift.image;
    Group& layer = d.layers[Layer::Lift];
    Image* img = d.eng.newImageRectNoDimensions(layer, path);
    if (old) {
        img->x = old->x;
        img->y = old->y;
        img->xScale = old->xScale;
        img->yScale = old->yScale;
        layer.insert(img, layer.indexOf(old));
        old->remove();
    }
    d.lift.image = img;
    d.lift.imagePath = path;
}

// The first list marker's centre: 20 points above twice the status bar's height. On the 480-point
// screens that puts the marker's top under the status bar, so there it starts clear of the bar.
static float firstMarkerY(const DayScene& d, float markerH) {
    const float y = 2 * statbarHeight(d) - 20;
    if (d.H > 480) return y;
    return std::max(y, statbarHeight(d) + 3 + markerH / 2);
}

void redrawLiftList(DayScene& d, bool withSound) {
    clearMarkers(d.lift.liftList);
    float y = -1;
    for (auto& p : d.lift.passengers) {
        if (withSound) d.playSfx("sfx_step");
        ListMarker m;
        m.image = d.eng.newImageRectNoDimensions(d.layers[Layer::LiftList], "art/balloon_list.png");
        float mw = m.image->width() > 0 ? m.image->width() : 30;
        float mh = m.image->height() > 0 ? m.image->height() : 30;
        if (y < 0) y = firstMarkerY(d, mh);
        m.image->x = d.W - 3 - mw / 2;
        m.image->y = y;
        m.label = d.eng.newText(d.layers[Layer::LiftList], floorLabel(p.destinationY), d.g.run.fontName2, 22);
        m.label->x = m.image->x;
        m.label->y = y;
        tintMarker(d, p, m);
        popIn(d, *m.image);
        popIn(d, *m.label);
        if (m.cue) popIn(d, *m.cue);
        d.lift.liftList.push_back(m);
        y += mh + 5;
    }
}

void refreshLiftListTints(DayScene& d) {
    for (size_t i = 0; i < d.lift.liftList.size() && i < d.lift.passengers.size(); ++i)
        tintMarker(d, d.lift.passengers[i], d.lift.liftList[i]);
}

void redrawRequestList(DayScene& d) {
    clearMarkers(d.lift.requestList);
    float y = -1;
    for (int f : d.lift.requests) {
        d.playSfx("sfx_step");
        ListMarker m;
        m.image = d.eng.newImageRectNoDimensions(d.layers[Layer::Requests], "art/floor.png");
        float mw = m.image->width() > 0 ? m.image->width() : 30;
        float mh = m.image->height() > 0 ? m.image->height() : 30;
        if (y < 0) y = firstMarkerY(d, mh);
        m.image->x = 3 + mw / 2;
        m.image->y = y;
        m.label = d.eng.newText(d.layers[Layer::Requests], floorLabel(f), d.g.run.fontName, 22);
        m.label->color = {0, 0, 0, 1};
        m.label->x = m.image->x;
        m.label->y = y;
        popIn(d, *m.image);
        popIn(d, *m.label);
        d.lift.requestList.push_back(m);
        y += mh + 5;
    }
}

void startLoadingTimer(DayScene& d) {
    if (d.ended || d.eng.active(d.loadingTimer)) return;
    d.loadingTimer = d.eng.timer(
        d.tuning.loadingPeriod, [&d]() { loadingStep(d); }, 0);
    // Started while the day is paused (not by a lesson card): it waits for the resume like the others.
    if (d.gamePaused && !d.tutorialmode) d.eng.pause(d.loadingTimer);
}

void stopLoadingTimer(DayScene& d) {
    d.eng.cancel(d.loadingTimer);
}

bool moveToFloor(DayScene& d, int floor) {
    if (d.gamePaused && !d.tutorialmode) return false;
    d.playSfx(valFeatures(d) > 3 ? "sfx_elevator2" : "sfx_elevator");
    int dist = std::abs(d.lift.curFloor - floor);
    if (d.lift.cableTop) d.lift.cableTop->play();
    if (d.lift.cableBottom) d.lift.cableBottom->play();
    int ms = std::max(1, dist * d.tuning.floorTravelTime);
    float y = floorY(d, floor);
    d.eng.cancel(d.lift.trip);
    if (d.lift.image) {
        Tween tw;
        tw.y = y;
        tw.time = ms;
        tw.onComplete = [&d](Node&) { liftArrival(d); };
        d.lift.trip = d.eng.to(*d.lift.image, tw);
    } else {
        d.eng.timer(ms, [&d]() { liftArrival(d); });
    }
    if (d.lift.benno) {
        d.lift.benno->setSequence("default");
        d.lift.benno->play();
        Tween tb;
        tb.y = y + 4;
        tb.time = ms;
        d.eng.to(*d.lift.benno, tb);
    }
    if (d.lift.emoji) {
        Tween te;
        te.y = y - 16;
        te.time = ms;
        d.eng.to(*d.lift.emoji, te);
    }
    d.lift.curFloor = floor;
    return true;
}

void liftArrival(DayScene& d) {
    if (d.lift.cableTop) d.lift.cableTop->pause();
    if (d.lift.cableBottom) d.lift.cableBottom->pause();
    d.doneMoving = true;
    d.doneLoading = false;
    d.playSfx("sfx_stopelev");
    if (!d.lift.requests.empty()) {
        d.lift.requests.erase(d.lift.requests.begin());
        redrawRequestList(d);
    }
    int floor = d.lift.curFloor;
    int left = 0;
    if (!d.lift.passengers.empty()) {
        d.stopTotal[floor] = 0;
        std::vector<Rider> stay;
        std::vector<Rider> out;
        for (auto& p : d.lift.passengers) {
            bool leaves = p.destinationY == floor && !(isRelative(p.type) && d.clock <= 1020);
            (leaves ? out : stay).push_back(p);
        }
        d.lift.passengers = stay;
        for (auto& p : out) {
            if (isRelative(p.type) && d.lift.emoji) {
                d.lift.emoji->remove();
                d.lift.emoji = nullptr;
            }
            d.events.emit(&DayEvents::riderLeftLift, p.type, floor);
            Rider w = p;
            auto sheet = p.type >= 1 && p.type <= 71 ? d.g.run.sheetaway[p.type] : nullptr;
            if (!sheet) {
                auto blank = std::make_shared<ImageSheet>();
                blank->frameW = 30;
                blank->frameH = 35;
                blank->numFrames = 4;
                blank->columns = 4;
                sheet = blank;
            }
            w.figure =
                d.eng.newSprite(d.layers.walkers(floor), sheet, {Sequence{"walk", 1, 4, {}, 100, 0, false}});
            w.figure->x = d.lift.shaftX;
            w.figure->y = floorY(d, floor) + 3;
            w.figure->setSequence("walk");
            w.figure->play();
            d.walkers[floor].push_back(w);
            creditRider(d, p.type, p.patience, floor);
            Tween tw;
            tw.x = p.destinationX;
            tw.time = 800;
            tw.onComplete = [&d, floor](Node& n) { walkerArrived(d, floor, n); };
            d.eng.to(*w.figure, tw);
            ++left;
        }
        d.lift.numPassengers -= left;
        std::stable_sort(d.lift.passengers.begin(), d.lift.passengers.end(),
                         [](const Rider& a, const Rider& b) { return a.destinationY > b.destinationY; });
        redrawLiftList(d, false);
        updateLiftImage(d);
        if (d.lift.benno) {
            d.lift.benno->setSequence("stretch");
            d.lift.benno->play();
        }
    }
    startLoadingTimer(d);

    // The first-day lesson.
    if (d.lessonStep == 3 && floor == 4) {
        d.lessonStep = 4;
        showCard(d, "art/tut3.png", [&d]() {
            // A quick release must not leave the lesson rider behind.
            if (!d.queues[4].empty() && d.lift.numPassengers < d.lift.capacity) loadingStep(d);
            stopLoadingTimer(d);
            d.doneMoving = false;
            moveToFloor(d, 3);
        });
    } else if (d.lessonStep == 4 && floor == 3 && left > 0) {
        d.lessonStep = 5;
        showCard(d, "art/tut4.png", [&d]() {
            stopLoadingTimer(d);
            showCard(d, "art/tut5.png", [&d]() {
                d.g.rec.tutorials.intro = 1;
                writeKey(d.g.rec, d.g.settings, "tutorials.intro");
                d.lessonStep = 0;
                d.gamePaused = false;
                d.panels.resumeAll();
                startLoadingTimer(d);
                unlessTutorialClear(d);
            });
        });
    }
}

void loadingStep(DayScene& d) {
    ProgressRecord& rec = d.g.rec;
    int floor = d.lift.curFloor;
    auto& q = d.queues[floor];
    bool loaded = false;
    if (!q.empty() && d.lift.numPassengers < d.lift.capacity) {
        std::vector<Rider> boarded;
        while (!q.empty() && d.lift.numPassengers < d.lift.capacity) {
            Rider r = q.front();
            q.pop_front();
            boarded.push_back(r);
            Rider p = r;
            p.figure = nullptr;
            p.balloon = nullptr;
            p.destfloor = nullptr;
            insertPassenger(d.lift.passengers, p);
            d.lift.numPassengers += 1;
            if (isRelative(p.type)) {
                d.relativeStatus = 2;
                if (!d.lift.emoji) {
                    auto sheet = d.eng.newImageSheet("art/balloon_emoji.png", 35, 35, 16);
                    d.lift.emoji = d.eng.newSprite(d.layers[Layer::Emoji], sheet,
                                                   {Sequence{"chika", 1, 16, {}, 24000, 0, false}});
                    d.lift.emoji->setSequence("chika");
                    d.lift.emoji->play();
                }
                float ly = d.lift.image ? d.lift.image->y : floorY(d, floor);
                d.lift.emoji->x = d.lift.shaftX - 34;
                d.lift.emoji->y = ly - 16;
            }
        }
        redrawLiftList(d, true);
        updateLiftImage(d);
        closeUpQueue(d, floor, boarded);
        loaded = true;
        if (rec.tutorials.intro == 1 && rec.tutorials.balloons == 0 && !d.card) {
            pausingCard(d, d.shortScreen() ? "art/tut6_ip4.png" : "art/tut6.png", [&d]() {
                d.g.rec.tutorials.balloons = 1;
                writeKey(d.g.rec, d.g.settings, "tutorials.balloons");
            });
        }
    }
    // A catch holds the lift here: no departure until the caught pair has got off.
    bool held = false;
    d.events.emit(&DayEvents::liftLoaded, d.lift.numPassengers, held);
    if (!d.lift.requests.empty() && !loaded && !held) {
        stopLoadingTimer(d);
        d.doneMoving = false;
        scheduleDeparture(d);
    }
    d.doneLoading = true;
}

// A tap on a band shows where it landed: the band lights up for a moment (just above itself, so
// riders stay in front) and a ring spreads from the finger, red when the lift cannot take it.
static void tapFeedback(DayScene& d, Node& band, float x, float y, bool refused) {
    const Color tint = refused ? rgb(230, 57, 70) : rgb(255, 255, 255);
    Group& floor = *band.parent();
    RectShape* glow = d.eng.newRect(floor, band.width(), band.height());
    glow->x = band.x;
    glow->y = band.y;
    glow->fill = tint;
    glow->alpha = 0.35f;
    floor.insert(glow, floor.indexOf(&band) + 1);
    Tween fade;
    fade.alpha = 0;
    fade.time = 250;
    fade.onComplete = [](Node& n) { n.remove(); };
    d.eng.to(*glow, fade);

    RectShape* ring = d.eng.newRect(d.layers[Layer::Effects], 16, 16);
    ring->x = x;
    ring->y = y;
    ring->fill = rgb(0, 0, 0, 0);
    ring->cornerRadius = 8;
    ring->strokeWidth = 2;
    ring->stroke = tint;
    Tween spread;
    spread.xScale = 3;
    spread.yScale = 3;
    spread.alpha = 0;
    spread.time = 300;
    spread.onComplete = [](Node& n) { n.remove(); };
    d.eng.to(*ring, spread);
}

TapResult floorTapped(DayScene& d, int floor) {
    if (floor == d.lift.curFloor || d.panelOpen()) return TapResult::Ignored;
    TapResult res = TapResult::Silent;
    if (d.doneMoving && d.doneLoading && d.lift.requests.empty()) {
        stopLoadingTimer(d);
        d.doneMoving = false;
        moveToFloor(d, floor);
        res = TapResult::Moved;
    }
    auto& req = d.lift.requests;
    if (static_cast<int>(req.size()) < d.tuning.requestMemory) {
        if (req.empty() || req.back() != floor) {
            req.push_back(floor);
            redrawRequestList(d);
            if (res != TapResult::Moved) res = TapResult::Remembered;
        }
    } else {
        d.playSfx("sfx_notallowed");
        res = TapResult::Refused;
    }
    return res;
}

bool floorTouch(DayScene& d, int floor, Node& band, const TouchEvent& e) {
    if (d.ended) return true;
    ProgressRecord& rec = d.g.rec;
    // The destination lesson, once.
    // A release counts only for a touch that began on this floor and ends over it, as every
    // control's does.
    const Bounds box = band.contentBounds();
    const bool tapped = e.phase == Phase::Ended && box.contains(e.xStart, e.yStart) && box.contains(e.x, e.y);
    if (tapped && rec.tutorials.balloons == 1 && rec.tutorials.destfloor == 0 && !d.card && !d.tutorialmode &&
        !d.ccActive && !d.panelOpen()) {
        auto& req = d.lift.requests;
        if (req.empty() || req.back() != floor) {
            req.push_back(floor);
        }
        redrawRequestList(d);
        rec.tutorials.destfloor = 1;
        writeKey(rec, d.g.settings, "tutorials.destfloor");
        pausingCard(d, d.shortScreen() ? "art/tut7_ip4.png" : "art/tut7.png", nullptr);
        return true;
    }
    if (d.tutorialmode || d.gamePaused || d.ccActive) return true;
    switch (e.phase) {
    case Phase::Began:
        band.setFillColor({1, 1, 1, 0.5f});
        // The band hears this touch to its end, so a finger sliding onto another floor still
        // takes its tint off.
        d.eng.setFocus(&band, e.id);
        break;
    case Phase::Moved:
        band.setFillColor({1, 1, 1, 1});
        break;
    case Phase::Cancelled:
        band.setFillColor({1, 1, 1, 1});
        break;
    case Phase::Ended:
        band.setFillColor({1, 1, 1, 1});
        if (tapped) {
            const bool refused = floorTapped(d, floor) == TapResult::Refused;
            tapFeedback(d, band, e.x, e.y, refused);
        }
        break;
    }
    return true;
}

void beginFirstDayLesson(DayScene& d) {
    d.lessonStep = 1;
    d.tutorialmode = true;
    d.gamePaused = true;
    d.panels.pauseAll();
    showCard(d, "art/tut1.png", [&d]() {
        d.lessonStep = 2;
        showCard(d, "art/tut2.png", [&d]() {
            d.lessonStep = 3;
            stopLoadingTimer(d);
            d.doneMoving = false;
            moveToFloor(d, 4);
        });
    });
}

} // namespace hl
