/*
 * Runs the lift from the tap on a floor to the riders' exit. A tap sends a standing car off at
 * once or adds the floor to the remembered list; the end of the trip unloads riders and starts the
 * loading timer, whose steps board the queue until one boards nobody, and then the next remembered
 * floor is taken after a short wait. Two flags, for moving done and loading done, decide whether a
 * tap may start a trip. The passenger list runs from the highest destination to the lowest, and
 * the markers on screen follow it index by index. The first-day lesson drives the same trips and
 * stops through its own step counter.
 */
#include "day/lift.h"

#include "day/challenges.h"
#include "day/cues.h"
#include "day/day_scene.h"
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

// Compares thirds by multiplying, so no fraction is lost. With a capacity of 6, loads 1 and 2 give
// 33, loads 3 and 4 give 66, and 5 or more give 99.
std::string liftLoadSuffix(int load, int capacity) {
    if (load <= 0) return "_active";
    if (capacity <= 0) return "_99full";
    if (3 * load <= capacity) return "_33full";
    if (3 * load <= 2 * capacity) return "_66full";
    return "_99full";
}

// Keeps the list from highest destination to lowest. A new rider goes before the first strictly
// lower one, so riders for the same floor stay in boarding order: 3 added to 5, 3, 2 lands after
// the existing 3.
void insertPassenger(std::vector<Rider>& passengers, const Rider& r) {
    auto it = std::find_if(passengers.begin(), passengers.end(),
                           [&](const Rider& p) { return p.destinationY < r.destinationY; });
    passengers.insert(it, r);
}

namespace {

int clampInt(int v, int lo, int hi) {
    return std::max(lo, std::min(hi, v));
}
// The clamp keeps the number inside the range used to build the shaft's art file names.
int valRAM(const DayScene& d) {
    return clampInt(d.fixed.valRAM, 1, 3);
}
int valFeatures(const DayScene& d) {
    return clampInt(d.fixed.valFeatures, 0, 5);
}

float statbarHeight(const DayScene& d) {
    return d.status.height();
}

void clearMarkers(std::vector<ListMarker>& list) {
    for (auto& m : list) {
        if (m.image) m.image->remove();
        if (m.label) m.label->remove();
        if (m.cue) m.cue->remove();
    }
    list.clear();
}

} // namespace

void Lift::popIn(Node& n) {
    n.scale(2);
    n.alpha = 0;
    Tween tw;
    tw.xScale = 1;
    tw.yScale = 1;
    tw.alpha = 1;
    tw.time = 200;
    d_.eng.to(n, tw);
}

// The rider's type wins over the waiting colours. Patience counts up, so the larger limit has to
// be tested first: with T at 10, a count of 10 stays white, 11 to 20 is red, and 21 or more is
// black with white text.
void Lift::tintMarker(const Rider& p, ListMarker& m) {
    Color tint{1, 1, 1, 1};
    Color text{0, 0, 0, 1};
    if (isRelative(p.type)) {
        tint = {1, 1, 0, 1};
    } else if (isCaseKind(p.type)) {
        tint = {0, 1, 0, 1};
    } else if (p.patience > 2 * d_.tuning.T) {
        tint = {0, 0, 0, 1};
        text = {1, 1, 1, 1};
    } else if (p.patience > d_.tuning.T) {
        tint = {1, 0, 0, 1};
    }
    if (m.image) m.image->setFillColor(tint);
    if (m.label) m.label->color = text;
    d_.cues.markerCue(p, m);
}

// The wait before leaving a stop. A departure that finds the day paused waits for the resume.
void Lift::scheduleDeparture() {
    departure_ = d_.eng.timer(200, [this]() { departNow(); });
}

// The front floor stays in the list while the car travels; arrival() removes it. When
// moveToFloor() refuses because of a pause, the wait is scheduled again every 200 ms until the
// trip can start or the day has ended.
void Lift::departNow() {
    if (requests_.empty()) {
        // Nothing left to go to: stand here and take riders in again.
        doneMoving_ = true;
        startLoading();
        return;
    }
    if (moveToFloor(requests_.front())) return;
    if (d_.clock.ended()) {
        doneMoving_ = true;
        return;
    }
    scheduleDeparture();
}

// A lesson card that pauses the day and gives it back on release.
void Lift::pausingCard(const std::string& path, std::function<void()> onRelease) {
    d_.pause.holdForLesson();
    d_.card.show(path, [this, onRelease]() {
        // The callback runs before the day is released, so what it records is already set when
        // play goes on.
        if (onRelease) onRelease();
        d_.pause.release();
        d_.pause.endLessonSoon();
    });
}

// Needs the floor groups, the tower's floor height and the tally's start floor to be ready, since
// the shaft, the cables and the car are all placed from them.
void Lift::build() {
    Engine& eng = d_.eng;
    int n = d_.fixed.numFloors;
    std::string style = std::to_string(valRAM(d_));
    shaftWalls_.assign(n + 1, nullptr);
    shaftLabels_.assign(n + 1, nullptr);
    shaftChips_.assign(n + 1, nullptr);
    float wallW = 0;
    for (int f = 1; f <= n; ++f) {
        Image* wall = eng.newImageRectNoDimensions(d_.layers.floor(f), "art/shaft" + style + "_wall.png");
        if (wallW == 0) {
            // The first wall fixes the shaft's x for all floors, one and a half wall widths left
            // of the middle: a 40-point wall on a 320-point display gives 160 - 60 = 100. An image
            // without a size counts as 40 wide.
            wallW = wall->width() > 0 ? wall->width() : 40;
            shaftX_ = d_.W / 2 - 1.5f * wallW;
        }
        wall->x = shaftX_;
        wall->y = floorY(d_, f);
        shaftWalls_[f] = wall;
        shaftChips_[f] = floorLabelChip(eng, d_.layers.floor(f), shaftX_ - wallW / 2 - 10, floorY(d_, f));
        Text* label = eng.newText(d_.layers.floor(f), floorLabel(f), d_.g.run.fontName, 22);
        label->color = {1, 1, 1, 1};
        label->x = shaftX_ - wallW / 2 - 10;
        label->y = floorY(d_, f);
        shaftLabels_[f] = label;
    }
    // With no floors there is no wall to measure, so this uses the offset of a 40-point wall, 1.5
    // * 40 = 60.
    if (n < 1) shaftX_ = d_.W / 2 - 60;

    auto cable = [&](const std::string& file, float y) {
        auto sheet = eng.newImageSheet(file, 40, 20, 4);
        Sprite* s = eng.newSprite(d_.layers[Layer::Lift], sheet, {Sequence{"run", 1, 4, {}, 200, 0, false}});
        s->x = shaftX_;
        s->y = y;
        return s;
    };
    float h = d_.tower.floorht();
    cableTop_ = cable("art/shaft" + style + "_cont.png", floorY(d_, n) - h / 2 - 10);
    cableBottom_ = cable("art/shaft" + style + "_cont2.png", floorY(d_, 1) + h / 2 + 10);

    curFloor_ = d_.scoring.tally().startfloor;
    capacity_ = d_.tuning.capacity;
    imagePath_ = "art/lift" + std::to_string(valFeatures(d_)) + "_active.png";
    image_ = eng.newImageRectNoDimensions(d_.layers[Layer::Lift], imagePath_);
    image_->x = shaftX_;
    image_->y = floorY(d_, curFloor_);

    auto benno = eng.newImageSheet("art/Benno.png", 30, 35, 16);
    // Made after the car in the same layer, so Benno is drawn in front of it.
    benno_ = eng.newSprite(
        d_.layers[Layer::Lift], benno,
        {Sequence{"default", 5, 4, {}, 3000, 0, false}, Sequence{"stretch", 9, 4, {}, 500, 1, false}});
    benno_->x = shaftX_ - 10;
    benno_->y = floorY(d_, curFloor_) + 5;
    benno_->setSequence("default");
    benno_->play();
}

// The trip's tween runs on the image itself and its completion calls arrival(), so swapping the
// image belongs at a stop, as in arrival() and loadingStep(), and not in mid-trip.
void Lift::updateImage() {
    std::string path =
        "art/lift" + std::to_string(valFeatures(d_)) + liftLoadSuffix(numPassengers_, capacity_) + ".png";
    if (path == imagePath_ && image_) return;
    Image* old = image_;
    Group& layer = d_.layers[Layer::Lift];
    Image* img = d_.eng.newImageRectNoDimensions(layer, path);
    if (old) {
        img->x = old->x;
        img->y = old->y;
        img->xScale = old->xScale;
        img->yScale = old->yScale;
        // The new image takes the old one's place in the layer; left at the end, it would cover
        // Benno.
        layer.insert(img, layer.indexOf(old));
        old->remove();
    }
    image_ = img;
    imagePath_ = path;
}

// The first list marker's centre: 20 points above twice the status bar's height. On the 480-point
// screens that puts the marker's top under the status bar, so there it starts clear of the bar.
float Lift::firstMarkerY(float markerH) const {
    const float y = 2 * statbarHeight(d_) - 20;
    if (d_.H > 480) return y;
    // With a bar and a marker both 30 high, the usual centre is 2 * 30 - 20 = 40, but clearing the
    // bar needs 30 + 3 + 15 = 48, so 48 is used.
    return std::max(y, statbarHeight(d_) + 3 + markerH / 2);
}

// Rebuilds one marker per passenger in passenger order, which refreshListTints() relies on to pair
// them by index.
void Lift::redrawLiftList(bool withSound) {
    clearMarkers(liftList_);
    // A negative y means not placed yet: the first centre depends on the marker's height, known
    // only once its image exists.
    float y = -1;
    for (auto& p : passengers_) {
        if (withSound) d_.playSfx("sfx_step");
        ListMarker m;
        m.image = d_.eng.newImageRectNoDimensions(d_.layers[Layer::LiftList], "art/balloon_list.png");
        float mw = m.image->width() > 0 ? m.image->width() : 30;
        float mh = m.image->height() > 0 ? m.image->height() : 30;
        if (y < 0) y = firstMarkerY(mh);
        m.image->x = d_.W - 3 - mw / 2;
        m.image->y = y;
        m.label =
            d_.eng.newText(d_.layers[Layer::LiftList], floorLabel(p.destinationY), d_.g.run.fontName2, 22);
        m.label->x = m.image->x;
        m.label->y = y;
        tintMarker(p, m);
        popIn(*m.image);
        popIn(*m.label);
        if (m.cue) popIn(*m.cue);
        // Stored only after tintMarker(), so that a cue attached there is in the list's copy and
        // clearMarkers() can remove it later.
        liftList_.push_back(m);
        y += mh + 5;
    }
}

void Lift::refreshListTints() {
    // Stops at the shorter list, because while riders board or leave the passengers change before
    // their markers are redrawn.
    for (size_t i = 0; i < liftList_.size() && i < passengers_.size(); ++i)
        tintMarker(passengers_[i], liftList_[i]);
}

void Lift::redrawRequestList() {
    clearMarkers(requestList_);
    float y = -1;
    for (int f : requests_) {
        d_.playSfx("sfx_step");
        ListMarker m;
        m.image = d_.eng.newImageRectNoDimensions(d_.layers[Layer::Requests], "art/floor.png");
        float mw = m.image->width() > 0 ? m.image->width() : 30;
        float mh = m.image->height() > 0 ? m.image->height() : 30;
        if (y < 0) y = firstMarkerY(mh);
        m.image->x = 3 + mw / 2;
        m.image->y = y;
        m.label = d_.eng.newText(d_.layers[Layer::Requests], floorLabel(f), d_.g.run.fontName, 22);
        m.label->color = {0, 0, 0, 1};
        m.label->x = m.image->x;
        m.label->y = y;
        popIn(*m.image);
        popIn(*m.label);
        requestList_.push_back(m);
        y += mh + 5;
    }
}

void Lift::startLoading() {
    // Started while the day is paused (not by a lesson card): it waits for the resume like the others.
    d_.clock.startLoading([this]() { loadingStep(); }, d_.pause.paused() && !d_.pause.lesson());
}

void Lift::stopLoading() {
    d_.clock.stopLoading();
}

// Returns false and changes nothing during an ordinary pause; a lesson may still move the car.
// Callers stop the loading and clear doneMoving_ first, as this method does neither.
bool Lift::moveToFloor(int floor) {
    if (d_.pause.paused() && !d_.pause.lesson()) return false;
    d_.playSfx(valFeatures(d_) > 3 ? "sfx_elevator2" : "sfx_elevator");
    int dist = std::abs(curFloor_ - floor);
    if (cableTop_) cableTop_->play();
    if (cableBottom_) cableBottom_->play();
    // From floor 2 to floor 5 at 400 ms a floor the trip takes 1200 ms. A trip to the same floor
    // still gets 1 ms, so arrival() runs for it too.
    int ms = std::max(1, dist * d_.tuning.floorTravelTime);
    float y = floorY(d_, floor);
    d_.eng.cancel(trip_);
    if (image_) {
        Tween tw;
        tw.y = y;
        tw.time = ms;
        tw.onComplete = [this](Node&) { arrival(); };
        trip_ = d_.eng.to(*image_, tw);
    } else {
        d_.eng.timer(ms, [this]() { arrival(); });
    }
    if (benno_) {
        benno_->setSequence("default");
        benno_->play();
        Tween tb;
        tb.y = y + 4;
        tb.time = ms;
        d_.eng.to(*benno_, tb);
    }
    if (emoji_) {
        Tween te;
        te.y = y - 16;
        te.time = ms;
        d_.eng.to(*emoji_, te);
    }
    // Set at departure, so during the trip this already names the destination. Taps on that floor
    // are ignored from now on, and carY() tells where the car really is.
    curFloor_ = floor;
    return true;
}

void Lift::arrival() {
    if (cableTop_) cableTop_->pause();
    if (cableBottom_) cableBottom_->pause();
    doneMoving_ = true;
    doneLoading_ = false;
    d_.playSfx("sfx_stopelev");
    // floorTapped() lists a floor even when the car leaves for it at once, so the front entry is
    // the floor just reached. Lesson trips add no entry, hence the test for an empty list.
    if (!requests_.empty()) {
        requests_.erase(requests_.begin());
        redrawRequestList();
    }
    int floor = curFloor_;
    int left = 0;
    if (!passengers_.empty()) {
        d_.riders.startStop(floor);
        std::vector<Rider> stay;
        std::vector<Rider> out;
        for (auto& p : passengers_) {
            // A relative stays aboard even at the right floor until the minute has passed 1020: at
            // 1020 they remain, at 1021 they get off.
            bool leaves = p.destinationY == floor && !(isRelative(p.type) && d_.clock.minute() <= 1020);
            (leaves ? out : stay).push_back(p);
        }
        // From here the list holds only those who stay, but numPassengers_ still counts the
        // leavers until the loop is over. Code reached through the events below sees that
        // difference.
        passengers_ = stay;
        for (auto& p : out) {
            if (isRelative(p.type) && emoji_) {
                emoji_->remove();
                emoji_ = nullptr;
            }
            d_.events.emit(&DayEvents::riderLeftLift, p.type, floor);
            d_.riders.walkToUnit(floor, p);
            d_.scoring.creditRider(p.type, p.patience, floor);
            ++left;
        }
        numPassengers_ -= left;
        // Restores the highest-first order in case a destination changed on the way; the stable
        // sort keeps riders for the same floor in their earlier order.
        std::stable_sort(passengers_.begin(), passengers_.end(),
                         [](const Rider& a, const Rider& b) { return a.destinationY > b.destinationY; });
        redrawLiftList(false);
        updateImage();
        if (benno_) {
            benno_->setSequence("stretch");
            benno_->play();
        }
    }
    // doneLoading_ stays false until the first loading step has finished, so a tap before then is
    // remembered instead of pulling the car away from the queue.
    startLoading();

    // The first-day lesson.
    if (lessonStep_ == 3 && floor == 4) {
        // Step 3 is the trip to floor 4 and step 4 the trip down to floor 3. Moving the counter on
        // before showing the card keeps another arrival from opening the same card again.
        lessonStep_ = 4;
        d_.card.show("art/tut3.png", [this]() {
            // A quick release must not leave the lesson rider behind.
            if (!d_.riders.queue(4).empty() && numPassengers_ < capacity_) loadingStep();
            // The loading has to stop before the car leaves: curFloor_ changes at departure, so a
            // step during the trip would board the destination's queue into a car that is not
            // there yet.
            stopLoading();
            doneMoving_ = false;
            moveToFloor(3);
        });
    } else if (lessonStep_ == 4 && floor == 3 && left > 0) {
        lessonStep_ = 5;
        d_.card.show("art/tut4.png", [this]() {
            stopLoading();
            d_.card.show("art/tut5.png", [this]() {
                // The lesson counts as done only when its last card is released; the balloon
                // lesson in loadingStep() waits for this same flag.
                d_.g.rec.tutorials.intro = 1;
                writeKey(d_.g.rec, d_.g.settings, "tutorials.intro");
                lessonStep_ = 0;
                d_.pause.release();
                startLoading();
                d_.pause.endLessonSoon();
            });
        });
    }
}

// One beat of the loading timer. It boards as many riders as there are free places, and the car
// leaves only after a step that boarded nobody, so latecomers to the queue get another chance.
void Lift::loadingStep() {
    ProgressRecord& rec = d_.g.rec;
    int floor = curFloor_;
    bool loaded = false;
    if (!d_.riders.queue(floor).empty() && numPassengers_ < capacity_) {
        // With a capacity of 6 and 4 aboard, at most 2 riders are asked for.
        std::vector<Rider> boarded = d_.riders.board(floor, capacity_ - numPassengers_);
        for (const Rider& r : boarded) {
            Rider p = r;
            // The copy aboard gives up its queue figure, balloon and label; the boarded list keeps
            // them for closeUpQueue() below.
            p.figure = nullptr;
            p.balloon = nullptr;
            p.destfloor = nullptr;
            insertPassenger(passengers_, p);
            numPassengers_ += 1;
            d_.events.emit(&DayEvents::riderBoarded, p.type);
            if (isRelative(p.type)) {
                // One balloon serves the car: if it is already there, it is only placed again.
                if (!emoji_) {
                    auto sheet = d_.eng.newImageSheet("art/balloon_emoji.png", 35, 35, 16);
                    emoji_ = d_.eng.newSprite(d_.layers[Layer::Emoji], sheet,
                                              {Sequence{"chika", 1, 16, {}, 24000, 0, false}});
                    emoji_->setSequence("chika");
                    emoji_->play();
                }
                float ly = image_ ? image_->y : floorY(d_, floor);
                emoji_->x = shaftX_ - 34;
                emoji_->y = ly - 16;
            }
        }
        redrawLiftList(true);
        updateImage();
        d_.riders.closeUpQueue(floor, boarded);
        loaded = true;
        // Shown once, at the first boarding after the first-day lesson, and only when no other
        // card is up.
        if (rec.tutorials.intro == 1 && rec.tutorials.balloons == 0 && !d_.card.up()) {
            pausingCard(d_.shortScreen() ? "art/tut6_ip4.png" : "art/tut6.png", [this]() {
                d_.g.rec.tutorials.balloons = 1;
                writeKey(d_.g.rec, d_.g.settings, "tutorials.balloons");
            });
        }
    }
    // A catch holds the lift here: no departure until the caught pair has got off.
    bool held = false;
    d_.events.emit(&DayEvents::liftLoaded, numPassengers_, held);
    if (!requests_.empty() && !loaded && !held) {
        stopLoading();
        // From here until the next stop taps only add to the list, because floorTapped() starts a
        // trip only while doneMoving_ is true.
        doneMoving_ = false;
        scheduleDeparture();
    }
    doneLoading_ = true;
}

// A tap on a band shows where it landed: the band lights up for a moment (just above itself, so
// riders stay in front) and a ring spreads from the finger, red when the lift cannot take it.
void Lift::tapFeedback(Node& band, float x, float y, bool refused) {
    const Color tint = refused ? rgb(230, 57, 70) : rgb(255, 255, 255);
    Group& floor = *band.parent();
    RectShape* glow = d_.eng.newRect(floor, band.width(), band.height());
    glow->x = band.x;
    glow->y = band.y;
    glow->fill = tint;
    glow->alpha = 0.35f;
    // Placed one index above the band, not at the end of the group, which would put it over the
    // floor's label and shaft wall.
    floor.insert(glow, floor.indexOf(&band) + 1);
    Tween fade;
    fade.alpha = 0;
    fade.time = 250;
    fade.onComplete = [](Node& n) { n.remove(); };
    d_.eng.to(*glow, fade);

    // A 16-point square with corner radius 8 is a circle; its clear fill leaves just the outline,
    // which grows to 48 points as it fades.
    RectShape* ring = d_.eng.newRect(d_.layers[Layer::Effects], 16, 16);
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
    d_.eng.to(*ring, spread);
}

// Ignored covers the floor the car stands at or is heading for. Silent means the floor was already
// the last one remembered, so nothing changed.
TapResult Lift::floorTapped(int floor) {
    if (floor == curFloor_ || d_.panelOpen()) return TapResult::Ignored;
    TapResult res = TapResult::Silent;
    if (doneMoving_ && doneLoading_ && requests_.empty()) {
        stopLoading();
        doneMoving_ = false;
        moveToFloor(floor);
        res = TapResult::Moved;
    }
    auto& req = requests_;
    if (static_cast<int>(req.size()) < d_.tuning.requestMemory) {
        // Only a repeat of the last entry is dropped: after 3, 5 another 5 adds nothing, but a 3
        // is added and the car will return there.
        if (req.empty() || req.back() != floor) {
            req.push_back(floor);
            redrawRequestList();
            if (res != TapResult::Moved) res = TapResult::Remembered;
        }
    } else {
        d_.playSfx("sfx_notallowed");
        res = TapResult::Refused;
    }
    return res;
}

bool Lift::floorTouch(int floor, Node& band, const TouchEvent& e) {
    // Each path returns true, so a touch on a band counts as handled even when it does nothing.
    if (d_.clock.ended()) return true;
    ProgressRecord& rec = d_.g.rec;
    // The destination lesson, once.
    // A release counts only for a touch that began on this floor and ends over it, as every
    // control's does.
    const Bounds box = band.contentBounds();
    const bool tapped = e.phase == Phase::Ended && box.contains(e.xStart, e.yStart) && box.contains(e.x, e.y);
    if (tapped && rec.tutorials.balloons == 1 && rec.tutorials.destfloor == 0 && !d_.card.up() &&
        !d_.pause.lesson() && !d_.challenges.celebrating() && !d_.panelOpen()) {
        auto& req = requests_;
        if (req.empty() || req.back() != floor) {
            // The lesson's tap only remembers the floor; the car leaves later, when a loading step
            // finds the list filled and nobody boarding.
            req.push_back(floor);
        }
        redrawRequestList();
        rec.tutorials.destfloor = 1;
        writeKey(rec, d_.g.settings, "tutorials.destfloor");
        pausingCard(d_.shortScreen() ? "art/tut7_ip4.png" : "art/tut7.png", nullptr);
        return true;
    }
    if (d_.pause.lesson() || d_.pause.paused() || d_.challenges.celebrating()) return true;
    switch (e.phase) {
    case Phase::Began:
        band.setFillColor({1, 1, 1, 0.5f});
        // The band hears this touch to its end, so a finger sliding onto another floor still
        // takes its tint off.
        d_.eng.setFocus(&band, e.id);
        break;
    case Phase::Moved:
        // Moving takes the tint off but does not cancel the tap, which depends only on where the
        // touch began and ended.
        band.setFillColor({1, 1, 1, 1});
        break;
    case Phase::Cancelled:
        band.setFillColor({1, 1, 1, 1});
        break;
    case Phase::Ended:
        band.setFillColor({1, 1, 1, 1});
        if (tapped) {
            const bool refused = floorTapped(floor) == TapResult::Refused;
            tapFeedback(band, e.x, e.y, refused);
        }
        break;
    }
    return true;
}

// Does nothing if the lesson is already running. The two cards lead to a trip to floor 4, and
// arrival() carries on from step 3; the trip can start because the day is held by a lesson, which
// moveToFloor() allows.
void Lift::beginFirstDayLesson() {
    if (lessonStep_ != 0) return;
    lessonStep_ = 1;
    d_.pause.holdForLesson();
    d_.card.show("art/tut1.png", [this]() {
        lessonStep_ = 2;
        d_.card.show("art/tut2.png", [this]() {
            lessonStep_ = 3;
            stopLoading();
            doneMoving_ = false;
            moveToFloor(4);
        });
    });
}

// Raises the waiting count of everyone aboard except types 3 to 8, then recolours the markers,
// since a count may just have passed a limit in tintMarker().
void Lift::passengersWait() {
    for (auto& p : passengers_)
        if (!(p.type >= 3 && p.type <= 8)) p.patience += 1;
    refreshListTints();
}

void Lift::showCatch(bool on) {
    // updateImage() copies the scale, so the enlarged car stays enlarged if its art changes
    // meanwhile.
    if (image_) image_->scale(on ? 1.2f : 1);
}

void Lift::unloadCaseHere() {
    for (auto& p : passengers_)
        if (isCaseKind(p.type)) p.destinationY = curFloor_;
    // The unloading of a stop, here and now. It takes the first remembered floor as the one just
    // reached, so the floor it stands at goes in front and every floor the player asked for stays.
    requests_.insert(requests_.begin(), curFloor_);
    arrival();
}

// Drops only the wait before a departure; the car's trip and the loading timer are left alone.
void Lift::cancelTimers() {
    d_.eng.cancel(departure_);
}

float Lift::carY() const {
    return image_ ? image_->y : floorY(d_, curFloor_);
}

bool floorTouch(DayScene& d, int floor, Node& band, const TouchEvent& e) {
    return d.lift.floorTouch(floor, band, e);
}

} // namespace hl
