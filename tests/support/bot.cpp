#include "tests/support/bot.h"

#include "day/day_scene.h"
#include "platform/core/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hl::test {

namespace {

const char* const kScenes[] = {"intro", "title", "cast", "game", "lift", "tower", "upgrade", "minigame"};

Node* visible(App& app, const std::string& name) {
    Engine& eng = app.engine();
    Node* n = eng.findTouchable(name);
    return n && eng.shown(*n) ? n : nullptr;
}

bool onScreen(App& app, float x, float y) {
    return x >= 0 && y >= 0 && x <= app.engine().contentWidth() && y <= app.engine().contentHeight();
}

void touch(App& app, Phase ph, float x, float y, float x0, float y0) {
    TouchEvent e;
    e.phase = ph;
    e.x = x;
    e.y = y;
    e.xStart = x0;
    e.yStart = y0;
    app.engine().touch(e);
}

std::vector<std::string> touchableNames(App& app) {
    std::vector<std::string> out;
    for (Node* n : app.engine().touchables())
        if (!n->name.empty()) out.push_back(n->name);
    return out;
}

bool startsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

nlohmann::json sceneDump(App& app) {
    nlohmann::json j = nlohmann::json::object();
    if (Scene* s = app.engine().scene()) s->dump(j);
    return j;
}

DayScene* dayScene(App& app) {
    return dynamic_cast<DayScene*>(app.engine().scene());
}

int ownedSkillPoints(const ProgressRecord& r) {
    return r.numSkillPts + r.valSpeed + r.valCapacity + r.valFeatures;
}

// The lowest floor from the ground floor up that holds no unit, or 0.
int firstEmptyFloor(const ProgressRecord& r) {
    for (int f = 2; f <= r.numFloors; ++f) {
        bool held = false;
        for (size_t i = 1; i < r.floorunits.size(); ++i)
            held |= r.floorunits[i].assignedfloor == f;
        if (!held) return f;
    }
    return 0;
}

} // namespace

bool isGameScene(const std::string& name) {
    for (const char* s : kScenes)
        if (name == s) return true;
    return false;
}

// ---- invariants -----------------------------------------------------------------------------

bool Invariants::fail(const std::string& what, const std::string& step) {
    if (failure_.empty()) failure_ = what + " (after " + step + ")";
    return false;
}

bool Invariants::check(App& app, const std::string& step) {
    if (!failure_.empty()) return false;
    Engine& eng = app.engine();
    const ProgressRecord& r = app.game().rec;
    const std::string scene = eng.sceneName();
    if (!isGameScene(scene)) return fail("scene \"" + scene + "\" is none of the eight", step);
    if (!(r.curXP >= 0)) return fail("money " + std::to_string(r.curXP) + " below 0", step);
    if (ownedSkillPoints(r) > 15)
        return fail("skill points owned " + std::to_string(ownedSkillPoints(r)) + " above 15", step);
    for (int k = 1; k <= 4; ++k)
        if (r.boosterCtrs[k] + r.boosters[k] < 0 || r.boosterCtrs[k] < 0)
            return fail("booster " + std::to_string(k) + " stock " + std::to_string(r.boosterCtrs[k]) +
                            " flag " + std::to_string(r.boosters[k]),
                        step);
    if (r.numFloors < 4 || r.numFloors > 10) return fail("numFloors " + std::to_string(r.numFloors), step);

    // The workshop only moves skill points between the tracks and the unspent pile.
    if (scene == "lift" && lastScene_ != "lift") ownedAtWorkshop_ = ownedSkillPoints(r);
    if (scene != "lift" && lastScene_ == "lift" && ownedAtWorkshop_ >= 0) {
        if (ownedSkillPoints(r) != ownedAtWorkshop_)
            return fail("the workshop changed the skill points owned from " +
                            std::to_string(ownedAtWorkshop_) + " to " + std::to_string(ownedSkillPoints(r)),
                        step);
        ownedAtWorkshop_ = -1;
    }

    if (DayScene* d = dayScene(app)) {
        if (d->riders.people() < 0) return fail("peopleCtr " + std::to_string(d->riders.people()), step);
        if (d != lastDay_) {
            // A day has just been built: every floor from the ground floor up holds a unit.
            lastDay_ = d;
            ++daysStarted_;
            if (int f = firstEmptyFloor(r))
                return fail("floor " + std::to_string(f) + " holds no unit at the start of a day", step);
        }
    } else {
        lastDay_ = nullptr;
    }
    lastScene_ = scene;
    return true;
}

// ---- touches --------------------------------------------------------------------------------

void tapAt(App& app, float x, float y) {
    touch(app, Phase::Began, x, y, x, y);
    touch(app, Phase::Ended, x, y, x, y);
}

bool tapNamed(App& app, const std::string& name) {
    Node* n = visible(app, name);
    if (!n) {
        // A row scrolled out of its list: scroll to it first, as a player would.
        std::string err;
        if (!startsWith(name, "row:") || !app.reveal(name, err)) return false;
        n = visible(app, name);
        if (!n) return false;
    }
    Bounds b = n->contentBounds();
    float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    if (!onScreen(app, x, y)) return false;
    tapAt(app, x, y);
    return true;
}

void dragFromTo(App& app, float x1, float y1, float x2, float y2, double ms) {
    touch(app, Phase::Began, x1, y1, x1, y1);
    int steps = std::max(1, static_cast<int>(ms / Engine::kFrameMs));
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        app.wait(Engine::kFrameMs);
        touch(app, Phase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, x1, y1);
    }
    touch(app, Phase::Ended, x2, y2, x1, y1);
}

// ---- the sensible player --------------------------------------------------------------------

bool Bot::answerAlert() {
    if (!visible(app_, "alert.1")) return false;
    std::string err;
    app_.answer(1, err); // "Yes" / "OK": buy it, take it
    return true;
}

bool Bot::dismissCards() {
    for (const std::string& n : touchableNames(app_)) {
        if (startsWith(n, "tut") || n == "advert" || n == "leaderboard") {
            tapNamed(app_, n);
            return true;
        }
    }
    return false;
}

void Bot::step() {
    const std::string scene = app_.engine().sceneName();
    if (scene != scene_) {
        scene_ = scene;
        sceneSteps_ = 0;
        ++visits_[scene];
        boosted_ = placed_ = false;
        if (scene == "upgrade" && daysPlayed_ != shopDay_) {
            // The day's shopping is done once, however often the shop is entered that day.
            shopDay_ = daysPlayed_;
            shopped_ = played_ = drawn_ = false;
            shopRow_ = 0;
        }
    }
    ++sceneSteps_;
    if (std::getenv("HOISTLING_BOT_TRACE") && sceneSteps_ % 40 == 1) {
        DayScene* d = dayScene(app_);
        std::string names;
        for (const std::string& n : touchableNames(app_))
            names += " " + n;
        std::printf("%s step %d clock %d people %d panel '%s' paused %d lift %d pass %d |%s\n", scene.c_str(),
                    sceneSteps_, d ? d->clock.minute() : -1, d ? d->riders.people() : -1,
                    d ? d->panels.kind().c_str() : "", d ? d->pause.paused() : -1, d ? d->lift.floor() : -1,
                    d ? d->lift.load() : -1, names.c_str());
    }
    if (answerAlert() || dismissCards()) {
        app_.wait(100);
    } else if (scene == "intro" || scene == "cast") {
        auto names = touchableNames(app_);
        if (!names.empty()) tapNamed(app_, names.back());
        app_.wait(500);
    } else if (scene == "title") {
        if (!tapNamed(app_, "title_btn_continue")) tapNamed(app_, "title_btn_play");
        app_.wait(500);
    } else if (scene == "game") {
        playDay();
    } else if (scene == "lift") {
        workshop();
    } else if (scene == "upgrade") {
        shop();
    } else if (scene == "tower") {
        planner();
    } else if (scene == "minigame") {
        minigame();
    } else {
        app_.wait(500);
    }
    // Never stuck: a screen that keeps the bot too long gets a tap on whatever is on top.
    if (sceneSteps_ > 4000 && sceneSteps_ % 50 == 0) {
        auto names = touchableNames(app_);
        if (!names.empty())
            tapNamed(app_, names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng_)]);
    }
    inv_.check(app_, "bot step in " + scene);
}

void Bot::playDay() {
    DayScene* d = dayScene(app_);
    if (!d) return app_.wait(200);
    if (d->panels.kind() == "start") {
        tapNamed(app_, "button_play");
        return app_.wait(200);
    }
    if (d->panels.kind() == "report") {
        if (std::getenv("HOISTLING_BOT_TRACE") && sceneSteps_ % 20 == 1)
            std::printf("day %d report: score %d good %d bad %d clock %d\n", app_.game().rec.numDays,
                        d->scoring.tally().score, d->scoring.tally().graphgood, d->scoring.tally().graphbad,
                        d->clock.minute());
        if (!d->clock.ended() || !tapNamed(app_, "button_close")) app_.wait(500);
        if (app_.engine().sceneName() != "game") ++daysPlayed_;
        return app_.wait(100);
    }
    if (!d->panels.kind().empty() || d->pause.paused()) {
        auto names = touchableNames(app_);
        if (!names.empty() && sceneSteps_ % 10 == 0) tapNamed(app_, names.back());
        return app_.wait(200);
    }
    // Steer when the lift stands idle with nothing remembered.
    if (d->lift.doneMoving() && d->lift.requests().empty()) {
        const int cur = d->lift.floor();
        const bool room = d->lift.load() < d->tuning.capacity;
        // Sweep up and down like a building's own lift: the nearest floor ahead that has a rider
        // to drop or (with room) riders waiting; turn round at the last one.
        auto wanted = [&](int f) {
            for (const Rider& r : d->lift.passengers())
                if (r.destinationY == f) return true;
            return room && !d->riders.queue(f).empty();
        };
        const int top = d->riders.floors() - 1;
        int best = 0;
        for (int turn = 0; turn < 2 && !best; ++turn, dir_ = -dir_)
            for (int f = cur + dir_; f >= 1 && f <= top && !best; f += dir_)
                if (wanted(f)) best = f;
        if (best) {
            dir_ = best > cur ? 1 : -1;
            tapNamed(app_, "floor." + std::to_string(best));
        }
    }
    app_.wait(250);
}

void Bot::workshop() {
    nlohmann::json w = sceneDump(app_);
    if (w.value("numSkillPts", 0) > 0 && sceneSteps_ < 60) {
        // Speed first (it brings the riders sooner), then the features it may need, then capacity;
        // a refused plus leaves the value as it was and the next track is tried.
        static const char* tracks[] = {"speed", "features", "capacity"};
        static const char* vals[] = {"valSpeed", "valFeatures", "valCapacity"};
        for (int t = 0; t < 3; ++t) {
            int before = w.value(vals[t], 0);
            if (before >= 5) continue;
            tapNamed(app_, std::string(tracks[t]) + ".plus");
            if (sceneDump(app_).value(vals[t], 0) > before) break;
        }
        return app_.wait(100);
    }
    if (!boosted_) {
        boosted_ = true;
        const ProgressRecord& r = app_.game().rec;
        for (int k = 1; k <= r.numBoosters; ++k)
            if (r.boosterCtrs[k] > 0 && !r.boosters[k]) tapNamed(app_, "booster." + std::to_string(k));
        return app_.wait(200);
    }
    if (!tapNamed(app_, "upgrade_btn_play")) tapNamed(app_, "button_play");
    app_.wait(500);
}

void Bot::shop() {
    nlohmann::json s = sceneDump(app_);
    if (std::getenv("HOISTLING_BOT_TRACE") && sceneSteps_ == 3)
        std::printf("shop: money %.0f rows %s\n", app_.game().rec.curXP,
                    s.value("rows", nlohmann::json()).dump().c_str());
    // What a careful player buys: a new unit first (it opens the next floor), then the floor, then
    // the lobby; skill points only with money to spare over the cheapest of those.
    const double money = app_.game().rec.curXP;
    bool waiting = false; // a unit bought and not yet on a floor
    for (size_t i = 3; i < app_.game().rec.floorunits.size(); ++i)
        waiting |= !app_.game().rec.floorunits[i].locked && app_.game().rec.floorunits[i].assignedfloor == 0;
    std::vector<std::pair<int, std::string>> wanted; // rank, title
    double cheapestGrowth = 1e18;
    for (const auto& row : s.value("rows", nlohmann::json::array())) {
        std::string t = row.value("title", ""), sub = row.value("subtitle", "");
        if (!row.contains("price") || t.find("Mini Game") != std::string::npos ||
            t.find("Free") != std::string::npos || t.find("Video") != std::string::npos ||
            t.find("Like") != std::string::npos || t.find("Follow") != std::string::npos ||
            sub.find("first") != std::string::npos)
            continue;
        double price = row.value("price", 0.0);
        // A bought unit waits for its floor: the floor comes before the next unit.
        int rank = t == "Skill Point"                     ? 3
                   : t == "New Floor"                     ? 0
                   : t.find("Lobby") != std::string::npos ? 2
                   : waiting                              ? 4
                                                          : 1;
        if (rank == 4) continue;
        if (rank < 3) cheapestGrowth = std::min(cheapestGrowth, price);
        if (price <= money) wanted.push_back({rank, t});
    }
    if (app_.game().rec.valSpeed + app_.game().rec.numSkillPts < 5)
        for (auto& w : wanted)
            if (w.first == 3) w.first = -1;
    std::stable_sort(wanted.begin(), wanted.end());
    if (!shopped_ && shopRow_ < static_cast<int>(wanted.size())) {
        const auto& [rank, title] = wanted[static_cast<size_t>(shopRow_++)];
        // Until the lift is at full speed (riders then come twice as often), skill points first.
        const ProgressRecord& pr = app_.game().rec;
        bool speedFirst = rank == 3 && pr.valSpeed + pr.numSkillPts < 5;
        if (rank < 3 || speedFirst || money >= 2 * cheapestGrowth || cheapestGrowth > 1e17) {
            tapNamed(app_, "row:" + title);
            return app_.wait(300);
        }
        return;
    }
    shopped_ = true;
    const ProgressRecord& r = app_.game().rec;
    if (!played_ && r.curXP > 2000 && std::uniform_int_distribution<int>(0, 3)(rng_) == 0) {
        played_ = true;
        for (const auto& row : s.value("rows", nlohmann::json::array())) {
            std::string t = row.value("title", "");
            if (t.find("Mini Game") != std::string::npos && tapNamed(app_, "row:" + t)) return app_.wait(600);
        }
    }
    played_ = true;
    // Now and then the planner, to put any unit left over on a floor.
    bool unplaced = false;
    for (size_t i = 1; i < r.floorunits.size(); ++i)
        unplaced |= !r.floorunits[i].locked && r.floorunits[i].assignedfloor == 0;
    if (unplaced && !placed_ && daysPlayed_ % 10 == 9) {
        placed_ = true;
        if (tapNamed(app_, "tab_collection_dn")) return app_.wait(600);
    }
    if (r.numSkillPts > 0 && visits_["lift"] < visits_["upgrade"] + 1 && tapNamed(app_, "tab_upgrades_dn"))
        return app_.wait(600);
    if (!tapNamed(app_, "upgrade_btn_play")) tapNamed(app_, "button_play");
    app_.wait(500);
}

void Bot::planner() {
    nlohmann::json p = sceneDump(app_);
    // Placed once per visit; a refused exit (a floor left empty) places again.
    if (!placed_ || sceneSteps_ % 5 == 0) {
        placed_ = true;
        const ProgressRecord& r = app_.game().rec;
        // Put each unplaced unit on a floor by its plus button, as far as the floors go.
        for (const auto& row : p.value("rows", nlohmann::json::array())) {
            if (row.value("heading", false) || row.value("assignedfloor", 1) != 0) continue;
            for (int i = 0; i < r.numFloors; ++i)
                tapNamed(app_, "row:" + row.value("title", "") + ":plus");
        }
        return app_.wait(200);
    }
    if (!tapNamed(app_, "upgrade_btn_play")) tapNamed(app_, "button_play");
    app_.wait(500);
}

void Bot::minigame() {
    nlohmann::json m = sceneDump(app_);
    if (m.value("ready", false) && !drawn_) {
        drawn_ = true;
        tapNamed(app_, "mg_button_go");
        return app_.wait(8000);
    }
    if (!tapNamed(app_, "mg_button_back")) app_.wait(1000);
    app_.wait(500);
}

// ---- the monkey -----------------------------------------------------------------------------

void Monkey::event() {
    ++events_;
    const std::string scene = app_.engine().sceneName();
    if (scene != scene_) {
        scene_ = scene;
        sceneEvents_ = 0;
        ++visits_[scene];
    }
    ++sceneEvents_;
    maxDay_ = std::max(maxDay_, app_.game().rec.numDays);
    std::uniform_int_distribution<int> pct(0, 999);
    std::uniform_real_distribution<float> X(0, app_.engine().contentWidth()),
        Y(0, app_.engine().contentHeight());
    // Spans from nothing to 8 s: long enough for self-closing adverts, banners and timers to end
    // under an open prompt.
    auto span = [&] { return std::uniform_int_distribution<int>(0, 8000)(rng_); };
    int roll = pct(rng_);
    std::string what;
    // The planner is left only once every floor holds a unit, which the days rely on; the monkey
    // jumps away from it only then too.
    const bool mayJump = scene != "tower" || firstEmptyFloor(app_.game().rec) == 0;
    if (sceneEvents_ > 300 && roll < 20 && mayJump) {
        // Jump to the scene seen least (as the driver's goto does: loadData, then the change).
        std::string least = kScenes[0];
        for (const char* s : kScenes)
            if (visits_[s] < visits_[least]) least = s;
        app_.gotoScene(least);
        what = "goto " + least;
    } else if (roll < 30 && mayJump) {
        // Any scene at any moment, also under an open alert or advert.
        std::string to = kScenes[std::uniform_int_distribution<size_t>(0, std::size(kScenes) - 1)(rng_)];
        app_.gotoScene(to);
        what = "goto " + to;
    } else if (roll < 38 && scene != "lift" && mayJump) {
        what = promptDay();
    } else if (roll < 46) {
        // Suspended for a while (the device's clock runs on), then back.
        int ms = span();
        app_.suspend();
        app_.wait(ms);
        app_.resume();
        what = "suspend " + std::to_string(ms) + " ms";
    } else if (roll < 60) {
        // An alert answered late: whatever was running under it has ended meanwhile.
        int ms = span();
        app_.wait(ms);
        std::string err;
        app_.answer(std::uniform_int_distribution<int>(1, 2)(rng_), err);
        what = "answer after " + std::to_string(ms) + " ms";
    } else if (roll < 440) {
        auto names = touchableNames(app_);
        if (!names.empty()) {
            std::string n = names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng_)];
            tapNamed(app_, n);
            what = "tap " + n;
        }
    } else if (roll < 630) {
        float x = X(rng_), y = Y(rng_);
        tapAt(app_, x, y);
        what = "tap " + std::to_string(x) + " " + std::to_string(y);
    } else if (roll < 690) {
        float x1 = X(rng_), y1 = Y(rng_), x2 = X(rng_), y2 = Y(rng_);
        dragFromTo(app_, x1, y1, x2, y2, std::uniform_int_distribution<int>(0, 300)(rng_));
        what = "drag";
    } else if (roll < 740) {
        std::string err;
        app_.answer(std::uniform_int_distribution<int>(1, 2)(rng_), err);
        what = "answer";
    } else {
        int ms = pct(rng_) < 700 ? std::uniform_int_distribution<int>(0, 400)(rng_) : span();
        app_.wait(ms);
        what = "wait " + std::to_string(ms);
    }
    recent_.push_back(what + " in " + scene);
    if (recent_.size() > 40) recent_.pop_front();
    inv_.check(app_, what + " in " + scene + " (event " + std::to_string(events_) + ")");
}

std::vector<std::string> Monkey::recent() const {
    return {recent_.begin(), recent_.end()};
}

std::string Monkey::promptDay() {
    // A day that opens with a prompt: the rating prompt of day 10 over the house advert, the end of
    // the skill points, or a day of any number with its start panel and report.
    const ProgressRecord& r = app_.game().rec;
    switch (std::uniform_int_distribution<int>(0, 3)(rng_)) {
    case 0:
        app_.set("numDays", 10);
        app_.set("ratedapp", 0);
        app_.gotoScene("upgrade");
        return "day 10 in the shop";
    case 1: {
        // Every skill point owned, the end-game message not yet seen.
        int others = r.valSpeed + r.valCapacity + r.valFeatures;
        app_.set("numSkillPts", std::max(0, 15 - others));
        app_.set("endgame2", 0);
        app_.gotoScene("upgrade");
        return "every skill point, in the shop";
    }
    case 2:
        app_.set("numDays", 10);
        app_.set("ratedapp", 0);
        app_.gotoScene("game");
        return "day 10";
    default: {
        int day = std::uniform_int_distribution<int>(2, 40)(rng_);
        app_.set("numDays", day);
        app_.gotoScene("game");
        return "day " + std::to_string(day);
    }
    }
}

} // namespace hl::test
