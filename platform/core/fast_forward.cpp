// Fast-forward: the clock bookkeeping and the on-screen control under the day's status bar.
#include "platform/core/fast_forward.h"

#include "platform/core/engine.h"

namespace hl {

namespace {

constexpr const char* kName = "fastforward";
constexpr float kW = 44, kH = 20;

// The control's group beside the status bar, found afresh each time: a scene change frees the old
// one, so no pointer to it is kept from frame to frame.
Group* findControl(Group& layer) {
    for (Node* n : layer.children())
        if (n->kind() == NodeKind::Group && n->name == kName && !n->removed()) return static_cast<Group*>(n);
    return nullptr;
}

// The status bar, in the view or in one of its groups (a scene may keep its layers as groups).
Node* findStatbar(Group& view) {
    for (Node* n : view.children()) {
        if (n->removed()) continue;
        if (n->name == "statbar") return n;
        if (n->kind() == NodeKind::Group)
            if (Node* bar = findStatbar(*static_cast<Group*>(n))) return bar;
    }
    return nullptr;
}

} // namespace

void FastForward::attach(Engine* eng, bool showControl) {
    eng_ = eng;
    showControl_ = showControl;
    key_ = touch_ = false;
    control_ = nullptr;
}

void FastForward::releaseAll() {
    key_ = false;
    touch_ = false;
}

double FastForward::engineSpan(double realMs) {
    if (!(realMs > 0)) return 0;
    const double span = realMs * speed();
    gainMs_ += span - realMs;
    return span;
}

void FastForward::build(Group& view) {
    Engine& eng = *eng_;
    Group* g = eng.newGroup(view);
    g->name = kName;
    RectShape* back = eng.newRect(*g, kW, kH);
    back->fill = rgb(20, 28, 60, 200);
    back->stroke = rgb(255, 255, 255, 220);
    back->strokeWidth = 1;
    back->cornerRadius = 6;
    back->name = kName;
    Text* label = eng.newText(*g, ">>", "DejaVu Sans:style=Bold", 13);
    label->align = Align::Center;
    back->onTouch = [this, &eng](Node& n, const TouchEvent& e) {
        switch (e.phase) {
        case Phase::Began:
            touch_ = true;
            eng.setFocus(&n, e.id);
            break;
        case Phase::Ended:
        case Phase::Cancelled:
            touch_ = false;
            eng.setFocus(nullptr, e.id);
            break;
        case Phase::Moved:
            break;
        }
        return true;
    };
}

void FastForward::update() {
    control_ = nullptr;
    Scene* s = eng_ ? eng_->scene() : nullptr;
    Group* view = s ? s->view : nullptr;
    if (!showControl_ || !view || eng_->sceneName() != "game") {
        touch_ = false;
        return;
    }
    Node* bar = findStatbar(*view);
    if (!bar) {
        touch_ = false;
        return;
    }
    // Drawn with the bar, in the bar's own group.
    Group& layer = bar->parent() ? *bar->parent() : *view;
    Group* g = findControl(layer);
    if (!g) {
        build(layer);
        g = findControl(layer);
        if (!g) return;
    }
    // Centred just under the status bar; it comes and goes with the bar.
    const Bounds b = bar->contentBounds();
    g->x = (b.xMin + b.xMax) / 2;
    g->y = b.yMax + kH / 2 + 4;
    g->visible = bar->visible;
    g->alpha = bar->alpha;
    control_ = g->children().empty() ? nullptr : g->children().front();
    if (!g->visible) touch_ = false;
}

} // namespace hl
