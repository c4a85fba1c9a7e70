// The keyboard's actions carried out as touches on named touchables.
#include "platform/core/keys.h"

#include "platform/core/desktop_ui.h"
#include "platform/core/engine.h"
#include "platform/core/fast_forward.h"
#include "platform/core/widgets.h"

#include <algorithm>
#include <cstdlib>

namespace hl::keys {

namespace {

constexpr float kLineStep = 40;    // points an arrow key scrolls, as a wheel notch does
constexpr float kPageShare = 0.9f; // a page keeps a little of the previous window in view
// Keyboard touches use an id of their own, so they never end a mouse press in progress.
constexpr int kKeyTouchId = 900;

bool startsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// alert.N -> N, else 0.
int alertButton(const std::string& name) {
    if (!startsWith(name, "alert.")) return 0;
    return std::atoi(name.c_str() + 6);
}

// The tutorial cards and one-shot overlays are named after their art: tut1, tut_upgrade, ...
bool isCard(const std::string& name) {
    return startsWith(name, "tut");
}

// The lists shown on screen (a list's window is a clipping group that the list owns).
void collectLists(Engine& eng, Group& g, std::vector<ScrollList*>& out) {
    for (Node* n : g.children()) {
        if (!n->visible || n->removed() || n->kind() != NodeKind::Group) continue;
        Group& c = *static_cast<Group*>(n);
        if (c.clip) {
            ScrollList* l = ScrollList::holding(&c);
            if (l && l->view() == &c && eng.shown(c)) {
                out.push_back(l);
                continue;
            }
        }
        collectLists(eng, c, out);
    }
}

} // namespace

const std::vector<KeyHelp>& helpLines() {
    static const std::vector<KeyHelp> lines = {
        {"B, G, 2-9", "call or send the lift to that floor"},
        {"Space", "pause or go on (the status bar)"},
        {"Enter", "the card's or panel's button; an alert's first"},
        {"Escape", "an alert's last button; close a view"},
        {"Up, Down, PgUp, PgDn", "scroll the list (the wheel too)"},
        {"F (hold)", "fast-forward: three times as fast"},
        {"F11, Alt+Enter", "fullscreen on or off"},
        {"F12", "screenshot into your Pictures folder"},
        {"C", "shape cues beside the colours on or off"},
        {"M", "calmer motion on or off"},
        {"F1, H", "this card"},
    };
    return lines;
}

std::string confirmTarget(const std::vector<std::string>& touchables) {
    for (const std::string& n : touchables)
        if (alertButton(n) == 1) return n;
    // The topmost main control: a card covers the panel below it.
    for (auto it = touchables.rbegin(); it != touchables.rend(); ++it)
        if (isCard(*it) || *it == "advert" || *it == "leaderboard" || *it == "button_play" ||
            *it == "button_close")
            return *it;
    return "";
}

std::string dismissTarget(const std::vector<std::string>& touchables) {
    int last = 0;
    for (const std::string& n : touchables)
        last = std::max(last, alertButton(n));
    if (last > 0) return "alert." + std::to_string(last);
    for (auto it = touchables.rbegin(); it != touchables.rend(); ++it)
        if (*it == "advert" || *it == "leaderboard" || *it == "help") return *it;
    return "";
}

std::vector<std::string> visibleNames(Engine& eng) {
    std::vector<std::string> out;
    for (const Node* n : eng.touchables())
        out.push_back(n->name);
    return out;
}

namespace {

// The visible touchable `name` and the centre a key taps it at, when a tap there would reach it.
Node* takingAt(Engine& eng, const std::string& name, float& x, float& y) {
    Node* n = eng.findTouchable(name);
    if (!n || !eng.shown(*n)) return nullptr;
    Bounds b = n->contentBounds();
    x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    if (x < 0 || y < 0 || x > eng.contentWidth() || y > eng.contentHeight()) return nullptr;
    // The topmost object that listens there must be it, or a part of it.
    for (const Node* hit = eng.hitTest(x, y); hit; hit = hit->parent())
        if (hit == n) return n;
    return nullptr;
}

} // namespace

bool wouldTake(Engine& eng, const std::string& name) {
    float x, y;
    return takingAt(eng, name, x, y) != nullptr;
}

bool tapNamed(Engine& eng, const std::string& name) {
    float x = 0, y = 0;
    if (!takingAt(eng, name, x, y)) return false;
    TouchEvent e;
    e.id = kKeyTouchId;
    e.x = e.xStart = x;
    e.y = e.yStart = y;
    e.phase = Phase::Began;
    eng.touch(e);
    e.phase = Phase::Ended;
    eng.touch(e);
    return true;
}

bool scrollList(Engine& eng, float px, float py, float dy, bool pages) {
    ScrollList* list = nullptr;
    if (Node* hit = eng.hitTest(px, py)) list = ScrollList::holding(hit);
    if (!list) {
        // No list under the pointer: the only one on screen, if there is exactly one.
        // Under a modal layer (an alert, the key card) only what it holds can move, as for a finger.
        std::vector<ScrollList*> lists;
        Node* modal = eng.modal();
        if (!modal)
            collectLists(eng, eng.stage(), lists);
        else if (modal->kind() == NodeKind::Group)
            collectLists(eng, *static_cast<Group*>(modal), lists);
        if (lists.size() != 1) return false;
        list = lists.front();
    }
    if (!list) return false;
    if (pages) {
        const auto& clip = list->view()->clip;
        const float windowH = clip ? clip->yMax - clip->yMin : eng.contentHeight() / 2;
        dy *= windowH * kPageShare;
    } else {
        dy *= kLineStep;
    }
    list->scrollBy(dy);
    return true;
}

bool carryOut(KeyContext& c, const KeyAction& a, bool down, bool repeat) {
    if (a.act == Act::FastForward) {
        if (!c.fastForward || repeat) return false;
        c.fastForward->setKeyHeld(down);
        return true;
    }
    if (!down || (repeat && !a.repeats)) return false;
    // Keys that only the desktop has work while suspended too; game keys wait for the focus.
    switch (a.act) {
    case Act::Fullscreen:
        if (c.fullscreen) c.fullscreen();
        return bool(c.fullscreen);
    case Act::Screenshot:
        if (c.screenshot) c.screenshot();
        return bool(c.screenshot);
    case Act::Help:
        c.ui.toggleHelp();
        return true;
    default:
        break;
    }
    if (c.suspended) return false;
    if (c.ui.helpOpen() && (a.act == Act::Confirm || a.act == Act::Dismiss)) {
        c.ui.closeHelp();
        return true;
    }
    float px = c.eng.contentWidth() / 2, py = c.eng.contentHeight() / 2;
    switch (a.act) {
    case Act::Tap:
        return tapNamed(c.eng, a.target);
    case Act::Confirm:
        return tapNamed(c.eng, confirmTarget(visibleNames(c.eng)));
    case Act::Dismiss:
        return tapNamed(c.eng, dismissTarget(visibleNames(c.eng)));
    case Act::Scroll:
    case Act::ScrollPage:
        if (c.pointer) c.pointer(px, py);
        return scrollList(c.eng, px, py, float(a.amount), a.act == Act::ScrollPage);
    default:
        return false;
    }
}

} // namespace hl::keys
