/*
 * Lets the player move unlocked units between the upper floors of the tower, one step per press of
 * minus or plus. The free functions hold the rules and know nothing of drawing; the scene shows
 * their results as a scrolling list and calls them on presses. A row's id leads back to its
 * catalogue entry, which holds the current floor, so a press changes the record first and the
 * label after it. Every button or tab that leaves the screen goes through leave(), which refuses
 * while a floor stands empty and otherwise saves the floors before changing scene.
 */
#include "manage/planner.h"

#include "game/settings.h"
#include "manage/manage_common.h"
#include "manage/scenes.h"
#include "manage/tab_bar.h"
#include "model/catalogue.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace hl {

// ---- rules ---------------------------------------------------------------------------------

bool floorIsFree(const ProgressRecord& rec, int floor) {
    if (floor <= 1) return false;
    // Entry 0 is skipped because catalogue numbers start at 1. The lock is not looked at, so a
    // locked unit that names a floor still occupies it.
    for (size_t i = 1; i < rec.floorunits.size(); ++i)
        if (rec.floorunits[i].assignedfloor == floor) return false;
    return true;
}

// The search starts one floor beyond the unit's own, so that floor is never offered back. With 5
// floors and units on 2, 3 and 5, Up from 3 gives 4, while Up from 5 gives 0; a further Up then
// starts again at floor 2.
int nextFreeFloor(const ProgressRecord& rec, int floor, Direction dir) {
    if (dir == Direction::Up) {
        for (int f = std::max(floor + 1, 2); f <= rec.numFloors; ++f)
            if (floorIsFree(rec, f)) return f;
        return 0;
    }
    // A unit somehow above the tower (a damaged save) comes down from the top.
    const int from = floor == 0 ? rec.numFloors : std::min(floor - 1, rec.numFloors);
    // From floor 2 the search would start at 1, so the loop does not run and the unit comes off
    // the tower.
    for (int f = from; f >= 2; --f)
        if (floorIsFree(rec, f)) return f;
    return 0;
}

bool allFloorsAssigned(const ProgressRecord& rec) {
    // With fewer than two floors there is nothing to check and the answer is true.
    for (int f = 2; f <= rec.numFloors; ++f)
        if (floorIsFree(rec, f)) return false;
    return true;
}

void saveAssignments(const ProgressRecord& rec, Settings& settings) {
    // All entries are written, since nothing records which of them were moved on the screen.
    for (size_t n = 1; n < rec.floorunits.size(); ++n)
        writeKey(rec, settings, SaveKey::unitFloor(n));
}

std::vector<PlannerRow> buildPlannerRows(const ProgressRecord& rec) {
    std::vector<PlannerRow> rows;
    std::string lastHeading;
    bool anyHeading = false;
    for (size_t i = 3; i < rec.floorunits.size(); ++i) {
        const FloorUnit& u = rec.floorunits[i];
        // Locked units are skipped before the heading test, so a category with no unlocked unit
        // gets no heading.
        if (u.locked != 0) continue;
        // The flag makes sure the first unit gets a heading even if its category equals the
        // initial lastHeading. Only neighbours are compared, so a category that comes back later
        // gets a second heading.
        if (!anyHeading || u.category != lastHeading) {
            PlannerRow h;
            h.heading = true;
            h.title = u.category;
            rows.push_back(h);
            lastHeading = u.category;
            anyHeading = true;
        }
        PlannerRow r;
        r.title = u.title;
        r.subtitle = u.subtitle;
        r.type = u.type;
        r.unitID = u.unitID;
        r.icon = unitIconPath(u);
        r.assignedfloor = u.assignedfloor;
        // The catalogue index, not the row number: headings and skipped units make the two differ.
        // Headings keep id 0.
        r.id = static_cast<int>(i);
        rows.push_back(r);
    }
    return rows;
}

// Floor 2 shows as "1" and floor 10 as "9"; 0 means the unit stands nowhere.
std::string plannerFloorLabel(int assignedfloor) {
    return assignedfloor <= 0 ? "x" : std::to_string(assignedfloor - 1);
}

std::string plannerCounter(const ProgressRecord& rec) {
    int unlocked = 0;
    for (size_t i = 3; i < rec.floorunits.size(); ++i)
        if (rec.floorunits[i].locked == 0) ++unlocked;
    // The 2 taken off matches entries 1 and 2, which the loop leaves out; the clamp keeps a small
    // totalStores from showing a negative number.
    return std::to_string(unlocked) + " of " + std::to_string(std::max(rec.totalStores - 2, 0));
}

// ---- the scene -----------------------------------------------------------------------------

namespace {

const Color kRed = rgb(230, 57, 70);

class PlannerScene : public Scene {
  public:
    explicit PlannerScene(Game& g) : g_(g) {}

    void build() override {
        Group& root = *view;
        const float W = g_.eng.contentWidth(), H = g_.eng.contentHeight();
        fullScreenImage(g_, root, "art/collection_bg.png");

        // List row i must stay rows_[i], because the list's callbacks hand back only an index. The
        // rows are therefore built once and inserted below in the same order.
        rows_ = buildPlannerRows(g_.rec);

        // The list goes first so that the header and footer art stand over its edges.
        listGroup_ = g_.eng.newGroup(root);
        tabs_.build(
            g_, root, Tab::Collection, [this] { press(); },
            [this](Tab t) { leave(tabScene(t), "none", false); });
        const float top = tabs_.bottom();
        Image* header = placeImage(g_, root, "art/collection_header.png", W / 2, 0);
        // y is the middle of an image, so half the height is added to put the header's top edge at
        // the bottom of the tabs.
        header->y = top + header->height() / 2;
        const float headerBottom = top + header->height();
        placeText(g_, root, "STORES:", g_.run.fontName, 22, W / 2 - 48, header->y, kInk);
        counter_ =
            placeText(g_, root, plannerCounter(g_.rec), g_.run.fontName, 22, W / 2 + 44, header->y, kInk);

        Image* footer = placeImage(g_, root, "art/collection_footer.png", W / 2, 0);
        footer->y = H - footer->height() / 2;
        const float footerTop = H - footer->height();
        home_ = makeButton(root, "art/upgrade_btn_home.png", "art/upgrade_btn_home_dn.png", 70, footer->y,
                           [this] { leave("title", "crossfade", false); });
        play_ = makeButton(root, "art/upgrade_btn_play.png", "art/upgrade_btn_play_dn.png", W - 70, footer->y,
                           [this] { leave("game", "crossfade", true); });

        ListDef def;
        def.left = 0;
        def.top = headerBottom;
        def.width = W;
        // At least one unit row's height is kept, even where header and footer leave less room.
        def.height = std::max(footerTop - headerBottom, 50.f);
        def.onRowRender = [this](Group& row, int index, float w, float h) { renderRow(row, index, w, h); };
        // While the tutorial is up the buttons are blocked, and lifting the finger on a list row
        // dismisses it.
        def.onRowTouch = [this](int, Phase phase, const TouchEvent&) {
            if (phase == Phase::Ended && tutorial_.up()) tutorial_.dismiss();
        };
        list_ = ScrollList::create(g_.eng, *listGroup_, def);
        for (const PlannerRow& r : rows_)
            list_->insertRow(r.heading ? 25 : 50, r.heading);

        tutorial_.show(g_, root, "art/tut_collection.png", g_.rec.tutorials.collection,
                       "tutorials.collection");
        accountPlayTime(g_);
    }

    std::string dumpKey() const override { return "planner"; }
    void dump(nlohmann::json& j) const override {
        nlohmann::json rows = nlohmann::json::array();
        for (const PlannerRow& r : rows_) {
            nlohmann::json row = {{"title", r.title}};
            // The floor comes from the record, which is what an exit saves, not from the copy in
            // the row.
            if (r.heading)
                row["heading"] = true;
            else
                row["assignedfloor"] = g_.rec.floorunits[r.id].assignedfloor;
            rows.push_back(row);
        }
        j["rows"] = rows;
        j["counter"] = counter_ ? counter_->text() : "";
        j["tutorial"] = tutorial_.up();
    }

  private:
    bool blocked() const { return leaving_ || tutorial_.up(); }
    void press() {
        if (!blocked()) g_.playSfx("sfx_step");
    }

    // Gives each button made here the same step sound and the same blocked() test, so a new button
    // needs only its own action.
    Button* makeButton(Group& parent, const std::string& image, const std::string& pressed, float x, float y,
                       std::function<void()> action, const std::string& name = "", float scale = 1.05f) {
        return makeScreenButton(
            g_, parent, buttonAt(image, pressed, x, y, name, scale), [this] { press(); },
            [this] { return blocked(); }, std::move(action));
    }

    // Draws a row from the record's current floor, so a row drawn again after a move shows the
    // right label. Heading rows return early and get no buttons, which is why move() only receives
    // unit rows.
    void renderRow(Group& row, int index, float w, float h) {
        if (index < 0 || index >= static_cast<int>(rows_.size())) return;
        const PlannerRow& r = rows_[index];
        if (r.heading) {
            placeText(g_, row, r.title, g_.run.fontName, 18, w / 2, h / 2, kInk);
            return;
        }
        drawUnitRow(g_, row, w, h, r.icon, r.title, r.subtitle);
        makeButton(
            row, "art/button_minus.png", "", 232, h / 2, [this, index] { move(index, Direction::Down); },
            "row:" + r.title + ":minus", 1.1f);
        Text* label = placeText(g_, row, "", g_.run.fontName, 22, 264, h / 2, kInk);
        // move() finds the label by this name; the two strings must stay equal.
        label->name = "floorlabel";
        setLabel(*label, g_.rec.floorunits[r.id].assignedfloor);
        makeButton(
            row, "art/button_plus.png", "", 296, h / 2, [this, index] { move(index, Direction::Up); },
            "row:" + r.title + ":plus", 1.1f);
    }

    static void setLabel(Text& label, int floor) {
        label.setText(plannerFloorLabel(floor));
        label.color = floor <= 0 ? kRed : kInk;
    }

    void move(int index, Direction dir) {
        PlannerRow& r = rows_[index];
        FloorUnit& u = g_.rec.floorunits[r.id];
        // Storing the new floor also frees the old one, as occupancy is worked out from the units
        // themselves.
        u.assignedfloor = nextFreeFloor(g_.rec, u.assignedfloor, dir);
        r.assignedfloor = u.assignedfloor;
        // If the list has no group for this row there is no label to change; renderRow() will read
        // the record when it draws the row.
        if (Group* rg = list_->rowGroup(index))
            for (Node* n : rg->children())
                if (n->name == "floorlabel" && n->kind() == NodeKind::Text)
                    setLabel(static_cast<Text&>(*n), u.assignedfloor);
    }

    // The empty-floor check comes before leaving_ is set, so a refused exit leaves the screen
    // usable. Once leaving_ is set, a second tap returns at the top and no second scene change is
    // requested. Needs build() to have run, as home_ and play_ are used without a null test.
    void leave(const std::string& scene, const std::string& effect, bool intoDay) {
        if (leaving_) return;
        if (!allFloorsAssigned(g_.rec)) {
            g_.playSfx("sfx_notallowed");
            g_.svc.alerts->show("Hoistling", kAssignEveryFloor, {"OK"});
            return;
        }
        leaving_ = true;
        tabs_.disable();
        home_->enabled = false;
        play_->enabled = false;
        saveAssignments(g_.rec, g_.settings);
        if (intoDay) startPlayClock(g_);
        g_.eng.gotoScene(scene, effect);
    }

    Game& g_;
    bool leaving_ = false;
    std::vector<PlannerRow> rows_;
    TabBar tabs_;
    TutorialOverlay tutorial_;
    Ref<Group> listGroup_;
    ScrollList* list_ = nullptr;
    Ref<Text> counter_;
    Button* home_ = nullptr;
    Button* play_ = nullptr;
};

} // namespace

std::unique_ptr<Scene> makePlannerScene(Game& g) {
    return std::make_unique<PlannerScene>(g);
}

} // namespace hl
