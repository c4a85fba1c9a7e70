/*
 * Lets the player move skill points between three lift tracks and keeps the result when the screen
 * is left. The rules at the top work on a plain WorkshopValues and need no screen, while the scene
 * draws those values and calls the rules from its plus and minus buttons. A change goes through
 * raiseLevel or lowerLevel, then redraw, or refuse if the rule returns false. The record is read
 * in build and written in leave, which then saves it.
 */
#include "manage/workshop.h"

#include "game/settings.h"
#include "manage/booster_panel.h"
#include "manage/manage_common.h"
#include "manage/scenes.h"
#include "manage/tab_bar.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace hl {

// ---- rules ---------------------------------------------------------------------------------

WorkshopValues WorkshopValues::from(const ProgressRecord& rec) {
    WorkshopValues v;
    v.valSpeed = rec.valSpeed;
    v.valCapacity = rec.valCapacity;
    v.valFeatures = rec.valFeatures;
    v.valRAM = rec.valRAM;
    v.numSkillPts = rec.numSkillPts;
    return v;
}

void WorkshopValues::writeBack(ProgressRecord& rec) const {
    rec.valSpeed = valSpeed;
    rec.valCapacity = valCapacity;
    rec.valFeatures = valFeatures;
    rec.valRAM = valRAM;
    rec.numSkillPts = numSkillPts;
}

// Returns a reference, so raiseLevel and lowerLevel change the stored level through it. Features
// leaves the switch by break, which gives every path a return value.
int& WorkshopValues::level(Track t) {
    switch (t) {
    case Track::Speed:
        return valSpeed;
    case Track::Capacity:
        return valCapacity;
    case Track::Features:
        break;
    }
    return valFeatures;
}

int WorkshopValues::level(Track t) const {
    // Casting const away is harmless here: the other overload only picks a field, and this one
    // returns its value as a copy.
    return const_cast<WorkshopValues*>(this)->level(t);
}

bool raiseLevel(WorkshopValues& v, Track t) {
    int& lv = v.level(t);
    // Both limits are tested before anything changes, so a refusal leaves the values as they were.
    // A successful call moves exactly one point: level 3 with 2 points becomes level 4 with 1.
    if (lv >= kMaxTrackLevel || v.numSkillPts <= 0) return false;
    lv += 1;
    v.numSkillPts -= 1;
    // The lift model steps up on reaching features level 2 (model 2) and level 4 (model 3). Levels
    // 1, 3 and 5 leave it alone.
    if (t == Track::Features) {
        if (lv == 2) v.valRAM = 2;
        if (lv == 4) v.valRAM = 3;
    }
    return true;
}

bool lowerLevel(WorkshopValues& v, Track t) {
    int& lv = v.level(t);
    if (lv <= 0) return false;
    lv -= 1;
    v.numSkillPts += 1;
    // Mirrors raiseLevel: the model drops when a step falls below its threshold, so 4 to 3 gives
    // model 2 and 2 to 1 gives model 1. Change the thresholds in both, or a plus followed by a
    // minus won't restore the model.
    if (t == Track::Features) {
        if (lv == 1) v.valRAM = 1;
        if (lv == 3) v.valRAM = 2;
    }
    return true;
}

int liftModelOnBuild(int features, int storedModel) {
    if (features == 2) return 2;
    if (features == 4) return 3;
    return storedModel;
}

namespace {
// The label tables have six entries for levels 0 to 5, so clamping keeps a bad saved level from
// reading past their ends.
int clampLevel(int l) {
    return std::clamp(l, 0, kMaxTrackLevel);
}
} // namespace

std::string speedLabel(int level) {
    static const char* labels[] = {"Rollerskates", "Bicycle",     "Motorcycle",
                                   "Car",          "Formula Car", "Bullet Train"};
    return labels[clampLevel(level)];
}

std::string capacityLabel(int level) {
    // Level 0 carries 3 and level 5 carries 8.
    return std::to_string(clampLevel(level) + 3) + " Mippozens";
}

std::string featuresLabel(int level) {
    static const char* labels[] = {"None",   "Elevator Music",  "Lift Model 1000",
                                   "LED TV", "Lift Model 5000", "Wall Mirrors"};
    return labels[clampLevel(level)];
}

std::string trackPicture(Track t, int level) {
    const char* stem = t == Track::Speed      ? "art/upgrade_speed"
                       : t == Track::Capacity ? "art/upgrade_cap"
                                              : "art/upgrade_features";
    return stem + std::to_string(clampLevel(level)) + ".png";
}

std::string countText(int n) {
    return "x" + std::to_string(n);
}

// ---- the scene -----------------------------------------------------------------------------

namespace {

// Used in the button names, such as "speed.minus" and "features.plus".
const char* trackName(Track t) {
    switch (t) {
    case Track::Speed:
        return "speed";
    case Track::Capacity:
        return "capacity";
    case Track::Features:
        break;
    }
    return "features";
}

std::string trackLabel(Track t, int level) {
    switch (t) {
    case Track::Speed:
        return speedLabel(level);
    case Track::Capacity:
        return capacityLabel(level);
    case Track::Features:
        break;
    }
    return featuresLabel(level);
}

class WorkshopScene : public Scene {
  public:
    explicit WorkshopScene(Game& g) : g_(g) {}

    void build() override {
        Group& root = *view;
        const float W = g_.eng.contentWidth(), H = g_.eng.contentHeight();
        sfx_ = g_.rec.sfx;
        values_ = WorkshopValues::from(g_.rec);
        // Only the working copy is corrected here; the record receives the model when leave writes
        // the values back.
        values_.valRAM = liftModelOnBuild(values_.valFeatures, values_.valRAM);

        fullScreenImage(g_, root, "art/collection_bg.png");
        const int ph = g_.svc.system->pixelHeight();
        // True for pixel heights that are a whole multiple of 568, such as 1136; 960 is not. The
        // test for above zero matters because 0 % 568 is also 0.
        const bool tall = ph > 0 && ph % 568 == 0;
        Image* panel = placeImage(g_, root, tall ? "art/panels_tall.png" : "art/panels.png", W / 2, H / 2);

        tabs_.build(
            g_, root, Tab::Upgrades, [this] { press(); },
            [this](Tab t) { leave(tabScene(t), "none", false); });

        // The track boxes and the booster shelf are drawn in the panel art; the rows follow them.
        const float panelH = panel->height();
        // The layout goes by the height of the loaded panel, not by the choice of picture above,
        // so the rows follow the art actually shown.
        const bool tallPanel = panelH > 500;
        const float panelTop = H / 2 - panelH / 2;
        // Worked through for a 480-point panel filling a 480-point screen: panelTop is 0, the
        // boxes start at 96, 178 and 260, each is 74 high, and the shelf starts at 342.
        const float boxTop = panelTop + (tallPanel ? 116 : 96), boxStep = tallPanel ? 96 : 82;
        const float boxH = boxStep - 8;
        const float top = tabs_.bottom();
        const float headerY = top + (boxTop - top) / 2;
        placeText(g_, root, "SKILL POINTS", g_.run.fontName, 24, 120, headerY, kInk);
        // The orange darkened so the count reads on the light sky behind it.
        count_ = placeText(g_, root, countText(values_.numSkillPts), g_.run.fontName, 28, 230, headerY,
                           rgb(180, 80, 26));
        // The index is cast straight to Track, so the boxes run in the enum's order, which tracks_
        // uses as well.
        for (int i = 0; i < 3; ++i)
            buildTrack(static_cast<Track>(i), boxTop + boxStep * i, boxH, tallPanel);

        const float shelf = boxTop + boxStep * 3;
        BoosterPanel::Layout lay;
        if (tallPanel) {
            // Everything inside the shelf, the description line above its shaded foot.
            lay = {shelf + 43, 0.66f, 19, shelf + 59, 13, shelf + 69, shelf + 79, 11, shelf + 90, 12};
        } else {
            lay = {shelf + 33, 0.55f, 15, shelf + 46, 12, shelf + 55, shelf + 65, 10, shelf + 80, 11};
        }
        // The booster panel reaches the screen only through these hooks. Its way to the store goes
        // through leave, so the skill points are saved on that path too.
        BoosterPanel::Hooks hooks;
        hooks.blocked = [this] { return blocked(); };
        hooks.sfx = [this](const std::string& s) { sfx(s); };
        hooks.goToStore = [this] { leave("upgrade", "none", false); };
        boosters_.build(g_, root, lay, hooks);

        home_ = makeButton(root, "art/upgrade_btn_home.png", "art/upgrade_btn_home_dn.png", 70, H - 32,
                           [this] { leave("title", "crossfade", false); });
        play_ = makeButton(root, "art/upgrade_btn_play.png", "art/upgrade_btn_play_dn.png", W - 70, H - 32,
                           [this] { leave("game", "crossfade", true); });

        tutorial_.show(g_, root, "art/tut_upgrade.png", g_.rec.tutorials.upgrade, "tutorials.upgrade");
        accountPlayTime(g_);
    }

    std::string dumpKey() const override { return "workshop"; }
    // Reports the working copies, so a change shows here before it has reached the record.
    void dump(nlohmann::json& j) const override {
        j["valSpeed"] = values_.valSpeed;
        j["valCapacity"] = values_.valCapacity;
        j["valFeatures"] = values_.valFeatures;
        j["valRAM"] = values_.valRAM;
        j["numSkillPts"] = values_.numSkillPts;
        j["speedLabel"] = speedLabel(values_.valSpeed);
        j["capacityLabel"] = capacityLabel(values_.valCapacity);
        j["featuresLabel"] = featuresLabel(values_.valFeatures);
        j["count"] = count_ ? count_->text() : "";
        j["description"] = boosters_.description();
        j["tutorial"] = tutorial_.up();
    }

  private:
    struct TrackView {
        Ref<Image> picture;
        Ref<Text> label;
        Ref<Image> pips[kMaxTrackLevel];
        float y = 0, scale = 1;
        float boxTop = 0, boxH = 0;
    };

    static constexpr float kLabelX = 166;
    bool blocked() const { return leaving_ || tutorial_.up(); }
    void sfx(const std::string& name) const {
        // Reads the setting copied in build, so this screen's own sounds play only if it was 1
        // then.
        if (sfx_ == 1) g_.playSfx(name);
    }
    void press() {
        if (!blocked()) sfx("sfx_step");
    }

    Button* makeButton(Group& root, const std::string& image, const std::string& pressed, float x, float y,
                       std::function<void()> action, const std::string& name = "", float scale = 1.05f) {
        return makeScreenButton(
            g_, root, buttonAt(image, pressed, x, y, name, scale), [this] { press(); },
            [this] { return blocked(); }, std::move(action));
    }

    // One track in its box (top edge boxTop, height boxH): picture on the left, the label and the
    // pips beside the box's heading, minus and plus on the right.
    void buildTrack(Track t, float boxTop, float boxH, bool tallPanel) {
        Group& root = *view;
        TrackView& tv = tracks_[static_cast<int>(t)];
        const float cy = boxTop + boxH / 2;
        tv.y = cy;
        tv.boxTop = boxTop;
        tv.boxH = boxH;
        // The scale is stored because redraw makes a new picture and must give it the same size.
        tv.scale = tallPanel ? 1.f : 0.85f;
        const int lv = values_.level(t);
        tv.picture = placeImage(g_, root, trackPicture(t, lv), 50, cy);
        tv.picture->scale(tv.scale);
        tv.label = placeText(g_, root, trackLabel(t, lv), g_.run.fontName2, tallPanel ? 16 : 15, kLabelX,
                             boxTop + boxH * 0.45f, kInk);
        // All five pips are made at once and only the first lv are shown, so redraw just switches
        // visibility. At level 3 those at 110, 130 and 150 show, and those at 170 and 190 are
        // hidden.
        for (int p = 0; p < kMaxTrackLevel; ++p) {
            tv.pips[p] = placeImage(g_, root, "art/skillpt.png", 110 + 20 * p, boxTop + boxH * 0.78f);
            tv.pips[p]->visible = p < lv;
        }
        const std::string n = trackName(t);
        // Both buttons are collected in buttons_, which leave goes through to switch them off.
        buttons_.push_back(makeButton(
            root, "art/button_minus.png", "", 250, cy + 4, [this, t] { minus(t); }, n + ".minus", 1.1f));
        buttons_.push_back(makeButton(
            root, "art/button_plus.png", "", 292, cy + 4, [this, t] { plus(t); }, n + ".plus", 1.1f));
    }

    void redraw(Track t) {
        TrackView& tv = tracks_[static_cast<int>(t)];
        const int lv = values_.level(t);
        for (int p = 0; p < kMaxTrackLevel; ++p)
            tv.pips[p]->visible = p < lv;
        tv.label->setText(trackLabel(t, lv));
        // The picture is replaced rather than changed. The new one takes the old one's position,
        // scale and index among the view's children, so it doesn't end up in front of things added
        // later, such as the tutorial.
        Image* old = tv.picture;
        Image* pic = placeImage(g_, *view, trackPicture(t, lv), old->x, old->y);
        pic->scale(tv.scale);
        view->insert(pic, view->indexOf(old));
        old->remove();
        tv.picture = pic;
        // The count is shared by all the tracks, so it is refreshed whichever one changed.
        count_->setText(countText(values_.numSkillPts));
    }

    void plus(Track t) {
        // The rule has already changed the values when it returns true; redraw only shows them.
        if (!raiseLevel(values_, t)) return refuse(t);
        redraw(t);
    }
    void minus(Track t) {
        if (!lowerLevel(values_, t)) return refuse(t);
        redraw(t);
    }
    void refuse(Track t) {
        sfx("sfx_notallowed");
        TrackView& tv = tracks_[static_cast<int>(t)];
        // The box is left, top, right, bottom, 2 points inside the track's upper and lower edges:
        // a box at 96 and 74 high gives 98 to 168.
        showRefusal(g_, *view, {8, tv.boxTop + 2, 312, tv.boxTop + tv.boxH - 2}, tv.label, kLabelX);
    }

    // Every exit: controls off, working copies back, the thirteen keys saved, then the change.
    void leave(const std::string& scene, const std::string& effect, bool intoDay) {
        if (leaving_) return;
        leaving_ = true;
        tabs_.disable();
        for (Button* b : buttons_)
            b->enabled = false;
        if (home_) home_->enabled = false;
        if (play_) play_->enabled = false;
        boosters_.stop();
        // The values go into the record first because saveWorkshop saves from the record; the
        // other way round would store the old levels. The controls are already off, so no press
        // can alter them in between.
        values_.writeBack(g_.rec);
        saveWorkshop(g_.rec, g_.settings);
        if (intoDay) startPlayClock(g_);
        g_.eng.gotoScene(scene, effect);
    }

    Game& g_;
    // The record's sound setting as it was when the screen was built.
    int sfx_ = 0;
    bool leaving_ = false;
    WorkshopValues values_;
    TabBar tabs_;
    BoosterPanel boosters_;
    TutorialOverlay tutorial_;
    TrackView tracks_[3];
    std::vector<Button*> buttons_;
    Button* home_ = nullptr;
    Button* play_ = nullptr;
    Ref<Text> count_;
};

} // namespace

std::unique_ptr<Scene> makeWorkshopScene(Game& g) {
    return std::make_unique<WorkshopScene>(g);
}

} // namespace hl
