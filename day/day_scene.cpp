/*
 * Puts one day together and drives it minute by minute. build copies the record's values, computes
 * the tuning and makes the day's draws, then builds the visible parts from them and leaves the day
 * paused under the start panel. Once startTimers has run, the clock's timers call back into the
 * scene, the riders and the lift. The minute tick moves the clock and passes the minute on through
 * the event hub, and each delivery ends with a check for the end of the day. The rest writes the
 * day's state out as JSON and takes text commands that switch arrivals or place a rider.
 */
#include "day/day_scene.h"

#include "day/challenges.h"
#include "day/clock.h"
#include "day/cues.h"
#include "day/events.h"
#include "day/lift.h"
#include "day/mood.h"
#include "day/panels.h"
#include "day/riders.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "day/shared_random.h"
#include "game/settings.h"
#include "model/boosters.h"
#include "model/progress.h"
#include "model/tuning.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace hl {

DayScene::DayScene(Game& game) : g(game), eng(game.eng) {
    // A loading step counts the lift's load for the challenge before the case's catch holds the lift.
    // The queued riders' minute comes before the cues that show their patience.
    // The day's clock and timers are held before the sky visitors'.
    events.listen({&panels, &clock, &challenges, &visitors, &sky, &riders, &cues});
}

DayScene::~DayScene() = default;

int DayScene::rnd(int lo, int hi) {
    return sharedDraw(g, lo, hi);
}

bool DayScene::shortScreen() const {
    // Without a system service the configured display height stands in for the real one.
    int ph = g.svc.system ? g.svc.system->pixelHeight() : eng.config().displayH;
    return Engine::shortScreen(ph);
}

namespace {

// Day set-up, in its order.
void daySetUp(DayScene& d) {
    // Runs after build has filled the fixed values and the floor table, since the lobby value and
    // the meetup's choice of floor come from them. What it decides here (theme, rain, flood,
    // crane, lobby, meetup) has to stand before setUpWeather reads it.
    Game& g = d.g;
    ProgressRecord& rec = g.rec;

    d.dayTheme = 0;
    if (d.bonusDay) {
        // With no system service the month counts as 6, which matches neither fixed theme and so
        // leads to the draw from 1 to 3.
        int month = g.svc.system ? g.svc.system->localDate().month : 6;
        if (month == 11)
            d.dayTheme = 1;
        else if (month == 12)
            d.dayTheme = 2;
        else
            d.dayTheme = d.rnd(1, 3);
        if (d.dayTheme == 1 || d.dayTheme == 2) d.weather.forecast(true);
    }

    // Clock and tally start before the themed day's early return, so both sorts of day get them.
    d.clock.begin();
    d.scoring.begin(d.fixed.valLobby, d.bonusDay);

    // A bonus day has theme 1, 2 or 3 by now and leaves here. It gets no challenge set-up, flood,
    // kaiju, crane or meetup, and its challenge counter is not reset.
    if (d.dayTheme != 0) return;

    rec.challenge.showProgress = false;
    if (rec.numDays >= 2 && rec.challenge.num <= 60) d.challenges.setup();

    if (d.rnd(1, 5) == 1) d.weather.forecast(true);
    // The flood needs two draws: rain on 1 out of 5, then 1 out of 3 from day 16 on, so about one
    // such day in fifteen.
    if (d.weather.raining() && rec.numDays >= 16 && d.rnd(1, 3) == 1) d.createFlood = true;
    // Forced weather comes after the draws and overrules them. "none" turns rain off and other
    // text turns it on, but the flood stays only for "flood": a drawn flood is dropped when
    // "storm" is forced. The kind of precipitation is settled later in setUpWeather.
    if (const std::string& w = g.run.forcedWeather; !w.empty()) {
        d.weather.forecast(w != "none");
        d.createFlood = w == "flood";
    }

    if (!d.createFlood && rec.numDays >= 11) {
        if (d.rnd(1, 50) == 1) d.sky.armKaiju();
        // The first day that gets this far arms the kaiju whatever the 1 in 50 draw gave. The flag
        // is written to the settings at once, so later days depend on the draw alone.
        if (rec.tutorials.firstKaiju == 0) {
            d.sky.armKaiju();
            rec.tutorials.firstKaiju = 1;
            writeKey(rec, g.settings, "tutorials.firstKaiju");
        }
    }

    if (rec.event.status == 1) {
        d.showCrane = true;
    } else if (rec.event.status == 2) {
        // Status 1 and 2 each take the day for themselves. With any other status, a 3 left from an
        // earlier meetup included, one day in four may get a new meetup.
        d.constructLobby = true;
    } else if (d.rnd(1, 4) == 1) {
        std::vector<int> special;
        for (int f = 1; f < static_cast<int>(d.floorTable.size()); ++f)
            if (d.floorTable[f].special == 1) special.push_back(f);
        // With no special floor the record's event stays as it was and the day has no meetup.
        if (!special.empty()) {
            // The draw counts from 1 and the vector from 0: with three special floors, draws 1 to
            // 3 become indexes 0 to 2.
            int f = special[d.rnd(1, static_cast<int>(special.size())) - 1];
            rec.event.type = d.floorTable[f].type;
            rec.event.unitID = d.floorTable[f].whichUnit;
            rec.event.status = 3;
            int h = d.rnd(10, 16);
            // The meetup lasts two hours in minutes of the day: h = 10 gives 600 to 720, and h =
            // 16 gives 960 to 1080.
            d.meetup = Meetup{true, f, 60 * h, 60 * h + 120};
        }
    }

    if (rec.numDays == 1 && rec.tutorials.intro == 0) d.pause.setPaused(true);

    // A challenge counted afresh each round starts at 0; another one keeps the count it has in the
    // record.
    if (rec.challenge.reseteveryRound) rec.challenge.ctr = 0;
}

// The weather of a day with precipitation.
void setUpWeather(DayScene& d) {
    // Later lines win over earlier ones, so their order is the order of precedence: draw, theme,
    // flood, forced weather. A day with theme 2 starts at 3 (snow), yet a forced "storm" still
    // makes it 1.
    d.precipitation = d.rnd(1, 3);
    if (d.dayTheme == 1) d.precipitation = 1;
    if (d.dayTheme == 2) d.precipitation = 3;
    if (d.createFlood) d.precipitation = 1;
    if (d.g.run.forcedWeather == "storm") d.precipitation = 1;
    if (d.g.run.forcedWeather == "snow") d.precipitation = 3;

    float floor = d.H - d.scenery.groundTop();
    auto draw = [&d](int lo, int hi) { return d.rnd(lo, hi); };

    d.weather.start(d.eng, d.layers[Layer::StormClouds], d.sound.audio(), d.precipitation, floor, draw);
    if (d.precipitation <= 2) {
        // Storm kinds 1 and 2 fade the ordinary clouds; stormEnds brings them back to 1. Snow
        // leaves them alone.
        d.scenery.setCloudAlpha(0.2f);
    }
    // build made this group in the backdrop layer; the drops have to show in the weather layer
    // while they fall.
    d.layers[Layer::Weather].insert(d.weather.group());
}

} // namespace

// The order matters: each step uses what the ones before it left. The floor count sizes the layers
// and the floor table, and daySetUp starts the tally that the status bar then shows.
void DayScene::build() {
    ProgressRecord& rec = g.rec;
    RunValues& run = g.run;
    W = eng.contentWidth();
    H = eng.contentHeight();
    card.place(W / 2, H / 2);

    // Groups and records.
    sound.switchOn(rec.sfx == 1);
    fixed.numFloors = rec.numFloors;
    layers.build(eng, *view, fixed.numFloors);
    weather.makeGroup(eng, layers[Layer::Backdrop]);
    fixed.valRAM = rec.valRAM;
    fixed.valFeatures = rec.valFeatures;
    fixed.valLobby = rec.valLobby;
    tower.setLayout(40, H / 2 + 4 * 40);

    // The bonus day sets the armed boosters aside; then the tuning.
    bonusDay = run.bonuslevel;
    // The boosters must be set aside before computeTuning reads the record, or they would count in
    // the bonus day's tuning. What was set aside is kept in run, beyond this scene's own fields.
    if (bonusDay) run.boostersBeforeBonus = suspendBoostersForBonusDay(rec);
    tuning = computeTuning(rec);
    run.TIMERSIM_SPEED = tuning.TIMERSIM_SPEED;

    // The day's music.
    if (rec.music == 1 && g.svc.audio) {
        // The channel kept in run is stopped before a new one is looked for, so the old track does
        // not play on under the new one. A negative number means there is no channel to stop.
        if (run.availableChannel >= 0) g.svc.audio->stop(run.availableChannel);
        run.availableChannel = g.svc.audio->findFreeChannel();
        g.svc.audio->play("mus_roundtrack", run.availableChannel, -1);
    }

    // The floor table: the last unit naming a floor wins.
    int n = fixed.numFloors;
    // One entry more than there are floors lets a floor's number be its index; entry 0 stays
    // blank.
    floorTable.assign(n + 1, FloorEntry{});
    for (size_t i = 1; i < rec.floorunits.size(); ++i) {
        const FloorUnit& u = rec.floorunits[i];
        // The range check keeps a unit without a valid floor from writing outside the table: with
        // n = 5, a unit assigned to 0 or 6 is passed over.
        if (u.assignedfloor >= 1 && u.assignedfloor <= n)
            floorTable[u.assignedfloor] = FloorEntry{u.type, u.unitID, u.special};
    }

    // Day set-up.
    daySetUp(*this);

    // 6-9. Sky and status bar, tower, shaft and lift, bars.
    scenery.buildSky();
    status.build(scoring.tally().score);
    scenery.buildLand(tower.layout());
    tower.build();
    lift.build();
    status.showCounters(scoring.tally());

    // The per-floor lists start empty.
    riders.build(n);

    // Weather.
    if (weather.raining()) setUpWeather(*this);
    mood.build(scenery.skyStage(), weather.raining());

    // Paused under the start panel.
    pause.setPaused(true);
    // sync reads the counters' bars and the riders' queues, so it has to follow the building of
    // both.
    cues.sync();
    panels.openStart();
}

// The timer steps hold this scene's address, so the timers must be cancelled before the scene is
// gone.
void DayScene::destroyed() {
    weather.stop();
    panels.destroyed();
    clock.stop();
    lift.cancelTimers();
}

// The steps capture this and stay in the engine until the clock cancels them. build does not call
// this itself, so a freshly built day has no minute tick from here.
void DayScene::startTimers() {
    clock.start([this]() { minuteTick(); }, [this]() { riders.arrivalStep(); },
                [this]() { lift.loadingStep(); });
}

void DayScene::riderHome(int floor, int kind, float x, float y) {
    if (riders.countOut()) status.showScore(scoring.tally().score);
    // The floor's range is tested before walkers is asked for it. The floor's total rises once,
    // when its last walker is home, instead of once per rider, and not while another fare is still
    // rising.
    bool lastWalker = floor >= 0 && floor < riders.floors() && riders.walkers(floor).empty();
    int total = riders.stopTotal(floor);
    if (lastWalker && !status.fareRising() && total > 0) {
        playSfx("sfx_earnXP");
        status.riseFare(total, x, y);
    }
    // The listeners hear of the delivery before the end of the day is checked, so a day that ends
    // with this rider has already counted it for them.
    events.emit(&DayEvents::riderDelivered, floor, kind);
    panels.checkEndOfDay();
}

void DayScene::stormEnds() {
    weather.stormEnd(eng, g.svc.audio.get());
    scenery.setCloudAlpha(1);
    // Over the sky, under the tower, while the drops fade (the snow stays in front).
    if (precipitation != 3 && weather.group()) layers.sink(*weather.group());
}

// While the clock moves, the minute's work runs; at midnight advance returns false and the day is
// ended instead. The arrivals check, the scenery and the mood follow in both cases.
void DayScene::minuteTick() {
    if (clock.advance()) {
        status.showClock(clock.minute());

        // Special events are drawn only before closing time and while the number of people is
        // below the arrival cap.
        if (clock.minute() < tuning.closingTime && riders.people() < tuning.arrivalCap)
            eventDraw.draw(dayTheme, fixed.numFloors);

        // The lift's passengers, then the queues (the riders' part) wait a minute more.
        lift.passengersWait();
        events.emit(&DayEvents::minutePassed);

        if (tower.idleTick()) {
            riders.idleAnimations();
            tower.birdIdle();
        }
    } else {
        panels.endOfDay();
    }

    // Arrivals end with the first tick past closing time.
    clock.closeArrivalsWhenLate();

    // The scenery steps first, so the mood is set from the sky stage of this tick and not the one
    // before.
    scenery.step();
    mood.update(scenery.skyStage(), weather.raining());
}

namespace {

nlohmann::json riderJson(const Rider& r) {
    return {{"type", r.type}, {"destinationY", r.destinationY}, {"patience", r.patience}};
}

} // namespace

// Reads state and changes none. update merges into the object passed in: keys already there stay
// unless one here has the same name, which then takes the new value.
void DayScene::dump(nlohmann::json& j) const {
    using nlohmann::json;
    const DayTally& tally = scoring.tally();
    const double r = rating(tally.graphgood, tally.graphbad);
    // Each owner's values together: the clock, the set-up's draws, the tally, the pause, the lift
    // and the riders, the panels and the challenge, the visitors, the weather and the kaiju.
    j.update(
        json{{"clock", clock.minute()}, {"clockText", clockText(clock.minute())}, {"ended", clock.ended()}});
    j.update(json{{"dayTheme", dayTheme},
                  {"precipitation", precipitation},
                  {"showCrane", showCrane},
                  {"constructLobby", constructLobby},
                  {"createFlood", createFlood}});
    j.update(json{{"score", tally.score},
                  {"graphgood", tally.graphgood},
                  {"graphbad", tally.graphbad},
                  {"graphglength", tally.graphglength},
                  {"graphblength", tally.graphblength},
                  {"bonus", tally.bonus},
                  {"rating", r},
                  {"ratingText", ratingText(r)}});
    j.update(json{{"gamePaused", pause.paused()}, {"tutorialmode", pause.lesson()}});
    j.update(json{{"doneMoving", lift.doneMoving()},
                  {"doneLoading", lift.doneLoading()},
                  {"doneWalking", riders.doneWalking()},
                  {"peopleCtr", riders.people()},
                  {"arrivalsEnabled", riders.arrivalsEnabled()}});
    j.update(json{{"stillProgressing", panels.stillProgressing()},
                  {"evaluated", challenges.evaluated()},
                  {"ccDone", challenges.celebrated()},
                  {"ccActive", challenges.celebrating()}});
    j.update(json{{"pendingVisitor", visitors.pending()},
                  {"relativeStatus", visitors.relativeStatus()},
                  {"waitforFugitive", visitors.waitforFugitive()},
                  {"waitforPolice", visitors.waitforPolice()},
                  {"caseactive", visitors.caseActive()},
                  {"casesolved", visitors.caseSolved()}});
    // The weather as it shows and sounds: drops moving, the rain sound, storm clouds on screen.
    j["rain"] = {{"falling", weather.raining() && weather.falling()},
                 {"sound", weather.soundOn()},
                 {"clouds", weather.cloudsShowing()}};
    j.update(json{{"makeitRain", weather.raining()}, {"floodActive", scenery.flooded()}});
    j.update(json{{"triggerKaiju", sky.kaiju().due},
                  {"kaijuActive", sky.kaiju().active},
                  {"shake", sky.kaiju().shake}});
    j["tuning"] = {{"capacity", tuning.capacity},           {"floorTravelTime", tuning.floorTravelTime},
                   {"loadingPeriod", tuning.loadingPeriod}, {"TIMERSIM_SPEED", tuning.TIMERSIM_SPEED},
                   {"requestMemory", tuning.requestMemory}, {"T", tuning.T},
                   {"arrivalCap", tuning.arrivalCap},       {"highestKind", tuning.highestKind},
                   {"closingTime", tuning.closingTime}};
    json passengers = json::array();
    for (auto& p : lift.passengers())
        passengers.push_back(riderJson(p));
    json listLabels = json::array();
    // A marker without a label gives an empty string, so the entries still match the lift list one
    // to one.
    for (auto& m : lift.liftList())
        listLabels.push_back(m.label ? m.label->text() : "");
    j["lift"] = {{"curFloor", lift.floor()},    {"numPassengers", lift.load()}, {"passengers", passengers},
                 {"requests", lift.requests()}, {"image", lift.imagePath()},    {"listLabels", listLabels},
                 {"moving", !lift.doneMoving()}};
    json q = json::object();
    for (int f = 1; f < riders.floors(); ++f) {
        json arr = json::array();
        for (auto& r : riders.queue(f))
            arr.push_back(riderJson(r));
        // JSON object keys are text, so floor 3 is stored under "3". An empty queue still gets its
        // key, with an empty array.
        q[std::to_string(f)] = arr;
    }
    j["queues"] = q;
    json fl = json::object();
    for (size_t f = 1; f < floorTable.size(); ++f)
        fl[std::to_string(f)] = {{"type", floorTable[f].type},
                                 {"whichUnit", floorTable[f].whichUnit},
                                 {"special", floorTable[f].special}};
    j["floors"] = fl;
    // A day without a meetup writes null, so the key is there either way; the panel and the card
    // below do the same.
    j["meetup"] =
        meetup.on ? json{{"floor", meetup.floor}, {"start", meetup.start}, {"end", meetup.end}} : json();
    j["challengeCompleted"] = challenges.completed();
    j["panel"] = panels.kind().empty() ? json() : json(panels.kind());
    j["card"] = card.up() ? json(card.path()) : json();
    j["skyCtr"] = scenery.skyStage();
    j["flyer"] = {{"active", sky.flyer().active},
                  {"state", sky.flyer().state},
                  {"down", sky.flyer().down},
                  {"VIPctr", sky.flyer().VIPctr},
                  {"x", sky.flyer().image ? json(std::round(sky.flyer().image->x)) : json()}};
    j["ship"] = {{"active", sky.ship().active}, {"state", sky.ship().state}, {"down", sky.ship().down}};
    const FugitiveRecord& fugitive = visitors.fugitive();
    const PoliceRecord& police = visitors.police();
    j["fugitive"] = {{"type", fugitive.type},
                     {"lastfloor", fugitive.lastfloor},
                     {"active", fugitive.active},
                     {"counter", fugitive.counter},
                     {"balloon", fugitive.text != nullptr}}; // the catch's balloon is up
    j["police"] = {{"type", police.type}, {"lastfloor", police.lastfloor}, {"active", police.active}};
    j["kaiju"] = {{"active", sky.kaiju().active}, {"frame", sky.kaiju().frame}};
}

// The list's tints and the shape cues are redrawn at once; otherwise the badges would wait for the
// next minute tick, which does not come while the day is held.
void DayScene::preferencesChanged() {
    lift.refreshListTints();
    cues.sync();
}

// Returns true when the command was carried out. On false, error holds the reason and nothing in
// the day has changed.
bool DayScene::sceneCommand(const std::string& name, const std::vector<std::string>& args,
                            std::string& error) {
    auto number = [&](const std::string& s, int* out) {
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        // The whole text must be a number: "12a" stops at the a and is refused. Empty text needs
        // its own test, because strtol would leave end on the closing zero as if all had been
        // read.
        if (s.empty() || *end != '\0') return false;
        *out = static_cast<int>(v);
        return true;
    };
    if (name == "arrivals") {
        if (args.size() == 1 && (args[0] == "off" || args[0] == "on")) {
            riders.setArrivals(args[0] == "on");
            return true;
        }
        error = "arrivals takes off or on";
        return false;
    }
    if (name == "spawn") {
        int floor = 0, dest = 0, kind = 0;
        int n = fixed.numFloors;
        // The count is tested first, so args[2] is not touched when fewer than three were given.
        if (args.size() != 3 || !number(args[0], &floor) || !number(args[1], &dest) ||
            !number(args[2], &kind)) {
            error = "spawn takes FLOOR DEST KIND";
            return false;
        }
        // Floors run from 1 to the day's count, since index 0 is no floor a rider can use. The
        // check comes before the visitors or the queues hear of the rider.
        if (floor < 1 || floor > n || dest < 1 || dest > n || kind < 1 || kind > 71) {
            error = "spawn: floor, destination or kind out of range";
            return false;
        }
        visitors.riderSpawned(kind, floor);
        Rider r;
        r.type = kind;
        r.curFloor = floor;
        r.destinationY = dest;
        r.destinationX = unitDoorX(*this);
        riders.spawn(r);
        return true;
    }
    error = "unknown command " + name;
    return false;
}

} // namespace hl
