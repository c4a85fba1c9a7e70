// The controller's highlight: buttons by name and the walk over what can be touched.
#include "platform/core/pad.h"

#include "platform/core/fast_forward.h"
#include "platform/core/keys.h"

#include <algorithm>
#include <cstdlib>

namespace hl::pad {

namespace {

// Turns controller input into a highlight over named touchables and into taps on them. Presses
// enter through button(), and stick() turns a push into an Up or Down press. settle() then checks
// the remembered name against walkable(), step() moves it along that list, and refresh() draws a
// box round the node it names. The focus is kept as a name rather than a node pointer, so the node
// is looked up afresh at each use and may vanish between two frames.
constexpr int kStickStep = 16000; // past this the stick counts as pushed
constexpr Color kHighlight = rgb(255, 214, 10);

bool startsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

const std::pair<const char*, Button> kNames[] = {
    {"a", Button::A},
    {"b", Button::B},
    {"start", Button::Start},
    {"dpup", Button::Up},
    {"dpdown", Button::Down},
    {"dpleft", Button::Left},
    {"dpright", Button::Right},
    {"lshoulder", Button::LShoulder},
    {"rshoulder", Button::RShoulder},
    {"rtrigger", Button::RTrigger},
};

// A node counts as under itself, and a null n gives false.
bool isUnder(const Node* n, const Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

// Null for an empty name, for a name no touchable has, and for a node that is not shown, so
// callers must test the result.
Node* target(Engine& eng, const std::string& name) {
    Node* n = name.empty() ? nullptr : eng.findTouchable(name);
    return n && eng.shown(*n) ? n : nullptr;
}

} // namespace

// The match is exact: "dpup" gives Button::Up, while "DPUP" gives nullopt.
std::optional<Button> buttonNamed(const std::string& name) {
    for (const auto& [n, b] : kNames)
        if (name == n) return b;
    return std::nullopt;
}

std::string buttonName(Button b) {
    for (const auto& [n, x] : kNames)
        if (x == b) return n;
    return "";
}

// Works in three passes: collect the touchables a finger could reach, narrow them to the layer
// that has the controller, then sort them and drop repeated names.
std::vector<std::string> walkable(Engine& eng) {
    struct Entry {
        std::string name;
        float x, y;
    };
    std::vector<Entry> all;
    const float W = eng.contentWidth(), H = eng.contentHeight();
    for (const Node* n : eng.touchables()) {
        // The highlight is remembered by name, so a node without one could never be found again.
        if (n->name.empty() || n->name == "banner") continue;
        Bounds b = n->contentBounds();
        const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        // Only the centre is tested: a control partly off the edge stays in the walk as long as
        // its middle is within the content.
        if (x < 0 || y < 0 || x > W || y > H) continue; // scrolled away: the shoulders bring it
        // Covered by a card or panel drawn over it (the report over the day's share bird): a
        // finger could not reach it, so neither may the highlight. The floor bands keep their
        // walk whatever stands in front of them (riders, the lift).
        if (!startsWith(n->name, "floor."))
            if (const Node* hit = eng.hitTest(x, y); hit && !isUnder(hit, n)) continue;
        all.push_back({n->name, x, y});
    }
    auto only = [&](auto keep) {
        std::vector<Entry> out;
        for (const Entry& e : all)
            if (keep(e.name)) out.push_back(e);
        return out;
    };
    std::vector<Entry> set;
    // A card, the house advert, the leaderboard or the key card covers everything under it.
    const std::string card = [&] {
        // Searched from the back, so when several cards are up the last one in touchables() order
        // wins.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (startsWith(it->name, "tut") || it->name == "advert" || it->name == "leaderboard" ||
                it->name == "help")
                return it->name;
        return std::string();
    }();
    const bool panel = std::any_of(all.begin(), all.end(), [](const Entry& e) {
        return e.name == "button_play" || e.name == "button_close";
    });
    // The order of these tests is the precedence. With "alert.1", "tut" and "floor.2" all
    // reachable, only "alert.1" is kept; once the alert closes, the card is next, and the floors
    // come back last.
    if (std::any_of(all.begin(), all.end(), [](const Entry& e) { return startsWith(e.name, "alert."); }))
        set = only([](const std::string& n) { return startsWith(n, "alert."); });
    else if (!card.empty())
        set = only([&](const std::string& n) { return n == card; });
    else if (panel)
        set = only([](const std::string& n) { return !startsWith(n, "floor."); });
    else if (std::any_of(all.begin(), all.end(), [](const Entry& e) { return startsWith(e.name, "floor."); }))
        set = only([](const std::string& n) { return startsWith(n, "floor."); });
    else
        set = all;
    // Reading order; a row's buttons (title, minus, plus) stay together by their centre line.
    std::stable_sort(set.begin(), set.end(), [](const Entry& a, const Entry& b) {
        if (std::abs(a.y - b.y) > 4) return a.y < b.y;
        return a.x < b.x;
    });
    std::vector<std::string> names;
    // Touchables may share a name, and only the first in reading order is kept. A repeat would
    // make step() appear stuck, since it looks up its position by name.
    for (const Entry& e : set)
        if (std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
    return names;
}

// The box is a child of the engine's overlay, so it has to be taken out here; it is left alone if
// something else has removed it already.
Focus::~Focus() {
    if (box_ && !box_->removed()) box_->remove();
}

// Keeps the focus as long as its name is still in the set, even when the set around it has
// changed, and picks a new one only when it is gone. Afterwards focused_ is one of names, or empty
// when names is empty.
void Focus::settle(const std::vector<std::string>& names) {
    if (std::find(names.begin(), names.end(), focused_) != names.end() && names == lastSet_) return;
    const bool same = std::find(names.begin(), names.end(), focused_) != names.end();
    lastSet_ = names;
    if (same) return;
    // A new layer (an alert, a panel, another screen): start on its main button, else the ground
    // floor, else the first thing.
    std::string main = keys::confirmTarget(keys::visibleNames(eng_));
    if (std::find(names.begin(), names.end(), main) != names.end())
        focused_ = main;
    else if (std::find(names.begin(), names.end(), "floor.2") != names.end())
        focused_ = "floor.2";
    else
        focused_ = names.empty() ? "" : names.front();
}

void Focus::step(int by) {
    std::vector<std::string> names = walkable(eng_);
    settle(names);
    if (names.empty()) return;
    auto it = std::find(names.begin(), names.end(), focused_);
    long i = it == names.end() ? 0 : long(it - names.begin()) + by;
    // The walk stops at its ends and does not wrap: with three names, a step of 1 from index 2
    // gives 3, which is brought back to 2.
    i = std::clamp(i, 0L, long(names.size()) - 1);
    focused_ = names[size_t(i)];
}

void Focus::button(Button b, bool down) {
    if (onButton) onButton(b, down, fromStick_);
    // Handled before releases are dropped below, because fast-forward must hear the trigger let
    // go. The return also means the trigger does not bring up the highlight.
    if (b == Button::RTrigger) {
        if (ff_) ff_->setKeyHeld(down);
        return;
    }
    if (!down) return;
    // Read before the flag is set on the next line; otherwise the directions could not tell a
    // first press from a later one.
    const bool wasShown = inUse_;
    inUse_ = everUsed_ = true;
    settle(walkable(eng_));
    switch (b) {
    case Button::Up:
    case Button::Left:
        // The first press only shows where the highlight is.
        if (wasShown) step(-1);
        break;
    case Button::Down:
    case Button::Right:
        if (wasShown) step(1);
        break;
    case Button::A:
        // Unlike the directions, A acts even on the press that brings up the highlight. The
        // confirm target is tried only when the focused node cannot be found or is not shown.
        if (target(eng_, focused_))
            keys::tapNamed(eng_, focused_);
        else if (std::string t = keys::confirmTarget(keys::visibleNames(eng_)); !t.empty())
            keys::tapNamed(eng_, t);
        break;
    case Button::B:
        if (std::string t = keys::dismissTarget(keys::visibleNames(eng_)); !t.empty())
            keys::tapNamed(eng_, t);
        break;
    case Button::Start:
        keys::tapNamed(eng_, "statbar");
        break;
    case Button::LShoulder:
    case Button::RShoulder: {
        // The scroll is aimed at the middle of the highlighted control, or at the middle of the
        // screen when there is none.
        float x = eng_.contentWidth() / 2, y = eng_.contentHeight() / 2;
        if (Node* n = target(eng_, focused_)) {
            Bounds bb = n->contentBounds();
            x = (bb.xMin + bb.xMax) / 2;
            y = (bb.yMin + bb.yMax) / 2;
        }
        keys::scrollList(eng_, x, y, b == Button::LShoulder ? 1.f : -1.f, true);
        break;
    }
    case Button::RTrigger:
        break;
    }
    // The press may have opened, closed or scrolled something, so the set is worked out again
    // before the box is placed.
    refresh();
}

// Only a change of direction counts, so a held stick makes one step. The values 0, 17000, 30000,
// 5000, 17000 give two Down presses, the second because 5000 let the stick return to the middle.
void Focus::stick(int value) {
    const int dir = value <= -kStickStep ? -1 : value >= kStickStep ? 1 : 0;
    if (dir == stickDir_) return;
    stickDir_ = dir;
    if (dir == 0) return;
    // Set just for this call, so that onButton can tell the step from a d-pad press. No release
    // follows, as button() ignores it for Up and Down.
    fromStick_ = true;
    button(dir < 0 ? Button::Up : Button::Down, true);
    fromStick_ = false;
}

void Focus::otherInput() {
    if (!inUse_) return;
    inUse_ = false;
    refresh();
}

void Focus::refresh() {
    if (!inUse_) {
        // Hidden rather than removed, so the next button press can show the same box again.
        if (box_ && !box_->removed()) box_->visible = false;
        return;
    }
    settle(walkable(eng_));
    Node* n = target(eng_, focused_);
    // Made on first need, and again if the old box was removed from the overlay.
    if (!box_ || box_->removed()) {
        box_ = eng_.newRect(eng_.overlay(), 10, 10);
        anchor::TopLeft(*box_);
        box_->fill = {1, 1, 1, 0.18f}; // a light wash, so it reads on yellow too
        box_->stroke = kHighlight;
        box_->strokeWidth = 4;
        box_->cornerRadius = 6;
    }
    if (!n) {
        box_->visible = false;
        return;
    }
    Bounds b = n->contentBounds();
    // A margin of 2 on each side: a target from x 100 to 140 gets a box at 98 that is 44 wide.
    box_->x = b.xMin - 2;
    box_->y = b.yMin - 2;
    box_->setSize(b.width() + 4, b.height() + 4);
    box_->visible = true;
    box_->toFront();
}

} // namespace hl::pad
