// The two ready-made controls. Each lives inside its own view group, so it goes when that does.
#include "platform/core/widgets.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace hl {

// The folder goes first, so a dot in a folder name is not taken for the extension.
// "ui/btn.play.png" gives "btn.play": only the last extension is dropped.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string f = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = f.find_last_of('.');
    return dot == std::string::npos ? f : f.substr(0, dot);
}

namespace {

// Loads an image file into an existing image at its natural size, as newImageRectNoDimensions does.
void loadInto(Engine& eng, Image& img, const std::string& path) {
    std::string file = eng.pickFile(path);
    img.texture = eng.texture(file);
    // When pickFile chooses a different file, its pixels count as half a point: a 200-pixel-wide
    // picture is shown 100 wide. Without a texture the size becomes 0.
    float k = file == path ? 1.f : 0.5f;
    img.setSize(img.texture ? eng.textureW(*img.texture) * k : 0,
                img.texture ? eng.textureH(*img.texture) * k : 0);
}

} // namespace

// ---- the control rule ----------------------------------------------------------------------

namespace {

// The press state of one control. touchId means something only while pressed is true.
struct ControlState {
    bool pressed = false;
    int touchId = 0;
};

// One press runs from Began to Ended or Cancelled, or until takeOver claims it. Every branch
// returns true, even for touches it ignores.
bool controlTouch(Node& self, ControlState& st, const ControlDef& def, const TouchEvent& e) {
    Engine& eng = self.engine();
    auto look = [&](bool down) {
        if (def.onLook) def.onLook(down);
    };
    switch (e.phase) {
    case Phase::Began: {
        if (def.enabled && !def.enabled()) return true;
        st.pressed = true;
        st.touchId = e.id;
        look(true);
        eng.setFocus(&self, e.id);
        auto fn = def.onPress;
        if (fn) fn();
        return true;
    }
    case Phase::Moved:
        if (!st.pressed || e.id != st.touchId) return true;
        // A claimed press ends without onRelease. The focus is left alone here, because the new
        // owner has already set it for this touch, as ScrollList::Impl::adopt does.
        if (def.takeOver && def.takeOver(e)) {
            st.pressed = false;
            look(false);
            if (def.onEnd) def.onEnd();
            return true;
        }
        // The look follows the finger: sliding off shows the control released, and sliding back
        // shows it pressed again.
        look(self.contentBounds().contains(e.x, e.y));
        return true;
    case Phase::Ended:
    case Phase::Cancelled: {
        // A touch that began somewhere else never pressed the control: it only ends over it.
        if (!st.pressed || e.id != st.touchId) return true;
        // A cancelled touch never counts as inside, so it restores the look and calls onEnd but
        // never onRelease.
        const bool inside = e.phase == Phase::Ended && self.contentBounds().contains(e.x, e.y);
        st.pressed = false;
        look(false);
        eng.setFocus(nullptr, e.id);
        if (def.onEnd) def.onEnd();
        auto fn = def.onRelease; // the action may remove the control
        // enabled is asked again at release, so a control disabled during the press does not act.
        // State, look and focus are already settled, since nothing of the control may be used
        // after this call.
        if (inside && (!def.enabled || def.enabled()) && fn) fn();
        return true;
    }
    }
    return true;
}

} // namespace

void makeControl(Node& n, ControlDef def) {
    // Shared ownership lets copies of the handler work on the same press state.
    auto st = std::make_shared<ControlState>();
    n.onTouch = [st, def = std::move(def)](Node& self, const TouchEvent& e) {
        return controlTouch(self, *st, def, e);
    };
}

ControlDef growingControl(Node& n, float scale, std::function<void()> onRelease) {
    ControlDef def;
    def.onRelease = std::move(onRelease);
    // The node is held by reference, so this definition must not be used after the node is gone;
    // giving it to makeControl on the same node meets that.
    def.onLook = [&n, scale](bool down) { n.scale(down ? scale : 1.f); };
    return def;
}

// ---- button --------------------------------------------------------------------------------

class ButtonView : public Group {
  public:
    explicit ButtonView(Engine& e) : Group(e) {}
    std::unique_ptr<Button> button;
};

struct ButtonImpl {
    // A button in a list that sees the finger drag gives the touch to the list, which scrolls.
    static bool handOver(Button& b, const TouchEvent& e);

    // Both pictures stay loaded and only their visibility swaps, so exactly one shows at a time.
    static void show(Button& b, bool down) {
        b.normal_->visible = !down;
        b.down_->visible = down;
        b.view_->xScale = b.view_->yScale = down ? b.def_.pressScale : 1.f;
    }
};

Button* Button::create(Engine& eng, Group& parent, ButtonDef def) {
    ButtonView* view = parent.add(std::make_unique<ButtonView>(eng));
    // The view owns the Button, so the returned pointer and the b captured by the handlers below
    // last as long as the view does.
    view->button = std::make_unique<Button>();
    Button* b = view->button.get();
    b->view_ = view;
    view->x = def.x;
    view->y = def.y;
    view->name = def.name.empty() ? baseName(def.image) : def.name;
    b->normal_ = eng.newImageRectNoDimensions(*view, def.image);
    b->down_ = eng.newImageRectNoDimensions(*view, def.pressed.empty() ? def.image : def.pressed);
    b->down_->visible = false;
    // Moved only now, because the position, name and images above are still read from def.
    b->def_ = std::move(def);
    ControlDef c;
    c.onPress = [b] {
        b->pressed_ = true;
        if (b->def_.onPress) b->def_.onPress();
    };
    c.onRelease = [b] {
        auto fn = b->def_.onRelease; // the action may remove the button
        if (fn) fn();
    };
    c.onLook = [b](bool down) { ButtonImpl::show(*b, down); };
    c.onEnd = [b] { b->pressed_ = false; };
    c.enabled = [b] { return b->enabled; };
    c.takeOver = [b](const TouchEvent& e) { return ButtonImpl::handOver(*b, e); };
    makeControl(*view, std::move(c));
    return b;
}

// Changes the textures in place, so a button that is held down keeps its pressed look. An explicit
// name from the definition stays; a name derived from the image follows the new image.
void Button::setImages(const std::string& image, const std::string& pressed) {
    Engine& eng = view_->engine();
    loadInto(eng, *normal_, image);
    loadInto(eng, *down_, pressed.empty() ? image : pressed);
    if (def_.name.empty()) view_->name = baseName(image);
    def_.image = image;
    def_.pressed = pressed;
}

// ---- scroll list ---------------------------------------------------------------------------

namespace {
constexpr float kTapSlop = 10;        // points a tap may move
constexpr double kFriction = 325;     // ms for the fling speed to fall to 1/e
constexpr double kOvershootStop = 40; // ms, the same beyond an end
constexpr double kSpringBack = 90;    // ms for the distance past an end to fall to 1/e
constexpr double kSampleWindow = 100; // ms of movement that sets the fling speed
constexpr float kMaxSpeed = 4;        // points per ms
} // namespace

// content->y is the scroll offset: 0 at the top and negative further down. Touches, glides and the
// frame listener all move it, so stopMotion runs before a new one takes over.
struct ScrollList::Impl {
    Engine* eng = nullptr;
    ListDef def;
    Ref<Group> view;
    Ref<RectShape> bg;
    Ref<Group> content;
    struct Row {
        float top, h;
        bool category;
        Color color;
        Ref<Group> g;
    };
    std::vector<Row> rows;
    // Sum of the row heights, which is also the top of the next row to be inserted.
    float total = 0;

    bool tracking = false, dragging = false;
    // row is the row that receives the events of the current touch; -1 stands for none, as with
    // the background or a touch taken from a control.
    int touchId = 0, row = -1;
    float startX = 0, startY = 0, startOffset = 0;
    std::deque<std::pair<double, float>> samples;

    // The frame listener that drives fling and bounce; 0 means none is running.
    int listener = 0;
    double lastT = 0;
    float v = 0; // points per ms
    TransitionId glide;

    // Rows totalling 600 in a list 400 high give -200. Rows shorter than the list give 0, so such
    // a list can only be pulled and springs back.
    float minY() const { return std::min(0.f, def.height - total); }
    float clampY(float y) const { return std::clamp(y, minY(), 0.f); }

    void stopMotion() {
        if (listener) eng->removeFrameListener(listener);
        listener = 0;
        v = 0;
        eng->cancel(glide);
    }

    // Also called with speed 0, to bring a list left past an end back into range. A slow list
    // already in range needs no listener.
    void startMotion(float speed) {
        stopMotion();
        v = std::clamp(speed, -kMaxSpeed, kMaxSpeed);
        if (std::fabs(v) < 0.01f && content->y == clampY(content->y)) {
            v = 0;
            return;
        }
        lastT = eng->now();
        listener = eng->addFrameListener([this](double now) { motion(now); }, false);
    }

    // How far the list glides in dt while its speed decays with time constant tau.
    float glideBy(double dt, double tau) const { return float(v * tau * (1 - std::exp(-dt / tau))); }

    // Fling and bounce, by the clock.
    void motion(double now) {
        // Each step uses the real time passed and an exact exponential, so the path does not
        // depend on the frame rate. Inside the range, 1 point per ms over 16 ms moves the list
        // about 15.6 points and leaves a speed of about 0.95.
        double dt = now - lastT;
        lastT = now;
        if (dt <= 0) return;
        float y = content->y, lo = minY();
        bool out = y > 0 || y < lo;
        if (out) {
            float target = y > 0 ? 0 : lo;
            bool outward = (y > 0 && v > 0) || (y < lo && v < 0);
            // Past an end and still moving outward, the list first brakes quickly. Only when v
            // reaches 0, or already points inward, does the spring below take over.
            if (outward) {
                y += glideBy(dt, kOvershootStop);
                v *= float(std::exp(-dt / kOvershootStop));
                if (std::fabs(v) < 0.02f) v = 0;
            } else {
                v = 0;
                // The distance past the end shrinks exponentially: 20 points become about 7.4
                // after 90 ms. It would never quite reach zero, so the last half point is snapped,
                // which lets the end test below succeed.
                y = target + float((y - target) * std::exp(-dt / kSpringBack));
                if (std::fabs(y - target) < 0.5f) y = target;
            }
        } else {
            y += glideBy(dt, kFriction);
            v *= float(std::exp(-dt / kFriction));
            if (std::fabs(v) < 0.01f) v = 0;
        }
        content->y = y;
        // A list that stopped past an end fails the clampY test and keeps its listener until the
        // spring has finished.
        if (v == 0 && y == clampY(y)) {
            eng->removeFrameListener(listener);
            listener = 0;
        }
    }

    void rowEvent(int index, Phase ph, const TouchEvent& e) {
        // Filters out -1, category rows and indexes that no longer exist, so callers can pass the
        // stored row unchecked.
        if (index < 0 || index >= int(rows.size()) || rows[size_t(index)].category) return;
        auto fn = def.onRowTouch;
        if (fn) fn(index, ph, e);
    }

    bool touch(int index, const TouchEvent& e) {
        switch (e.phase) {
        case Phase::Began:
            if (tracking) return true; // one finger at a time
            // A finger on a moving list catches it where it is, and startOffset is then taken from
            // that resting place.
            stopMotion();
            tracking = true;
            dragging = false;
            touchId = e.id;
            row = index;
            startX = e.x;
            startY = e.y;
            startOffset = content->y;
            samples.assign(1, {eng->now(), e.y});
            // The background takes the focus and its handler passes index -1. The later phases
            // therefore use the stored row and ignore the index argument.
            eng->setFocus(bg, e.id);
            rowEvent(row, Phase::Began, e);
            return true;
        case Phase::Moved: {
            if (!tracking || e.id != touchId) return true;
            samples.push_back({eng->now(), e.y});
            // Drops movement older than the window but keeps two samples, the fewest from which a
            // speed can be found.
            while (samples.size() > 2 && samples.front().first < eng->now() - kSampleWindow)
                samples.pop_front();
            // Measured as a straight line from the start: 6 across and 8 down make 10 and begin a
            // drag. The row gets Cancelled once, so it can drop its pressed look, and no Ended
            // follows.
            if (!dragging && std::hypot(e.x - startX, e.y - startY) >= kTapSlop) {
                dragging = true;
                rowEvent(row, Phase::Cancelled, e);
            }
            if (dragging) {
                float y = startOffset + (e.y - startY), lo = minY();
                // Past an end the list follows the finger at half speed.
                if (y > 0) y = y / 2;
                // With lo at -200, a finger asking for -240 puts the list at -220. Halving a
                // positive y leaves it positive, so the two rules never both apply.
                if (y < lo) y = lo + (y - lo) / 2;
                content->y = y;
            }
            return true;
        }
        case Phase::Ended:
        case Phase::Cancelled: {
            if (!tracking || e.id != touchId) return true;
            tracking = false;
            int r = row;
            row = -1;
            eng->setFocus(nullptr, e.id);
            if (!dragging) {
                // The distance is checked again because the finger may lift far away without a
                // Moved event in between.
                if (e.phase == Phase::Ended && std::hypot(e.x - startX, e.y - startY) < kTapSlop)
                    rowEvent(r, Phase::Ended, e);
                else
                    rowEvent(r, Phase::Cancelled, e);
                // Needed when the touch caught a list past its end: the spring has to start again.
                startMotion(0);
                return true;
            }
            float speed = 0;
            if (e.phase == Phase::Ended && samples.size() >= 2) {
                double dt = samples.back().first - samples.front().first;
                // Average speed over the kept samples: 50 points in 100 ms give 0.5. Samples with
                // the same time leave the speed at 0 instead of dividing by zero.
                if (dt > 0) speed = float((samples.back().second - samples.front().second) / dt);
                if (content->y != clampY(content->y)) speed /= 2; // past an end it moved at half speed
            }
            startMotion(speed);
            return true;
        }
        }
        return true;
    }

    // Takes over a touch that began on a control inside the list.
    void adopt(const TouchEvent& e) {
        // Sets up the same state as Began, but measures from where the touch first landed, so the
        // movement made on the control counts. With row at -1 the rows hear nothing of it.
        stopMotion();
        tracking = true;
        dragging = false;
        touchId = e.id;
        row = -1;
        startX = e.xStart;
        startY = e.yStart;
        startOffset = content->y;
        samples.assign(1, {eng->now(), e.y});
        eng->setFocus(bg, e.id);
        // Feeds in the current Moved event. handOver has already checked the distance, so the drag
        // starts at once: a finger 12 points down moves a list at rest by 12, or by 6 if it is at
        // the top.
        touch(-1, e);
    }

    void render(size_t i) {
        Row& r = rows[i];
        // The background comes first so that what onRowRender adds is drawn over it. reloadRow
        // relies on this too, after emptying the group.
        RectShape* back = eng->newRect(*r.g, def.width, r.h);
        anchor::TopLeft(*back);
        back->fill = r.color;
        auto fn = def.onRowRender;
        if (fn) fn(*r.g, int(i), def.width, r.h);
    }

    void build(size_t i) {
        Row& r = rows[i];
        r.g = eng->newGroup(*content);
        r.g->y = r.top;
        // The captured index stays right because rows are only appended or all removed together.
        int index = int(i);
        r.g->onTouch = [this, index](Node&, const TouchEvent& e) { return touch(index, e); };
        render(i);
    }
};

class ListView : public Group {
  public:
    explicit ListView(Engine& e) : Group(e) {}
    ~ListView() override {
        // The listener captures the Impl, which this view owns, so it must be removed before the
        // Impl is destroyed.
        if (impl && impl->listener) engine().removeFrameListener(impl->listener);
    }
    std::unique_ptr<ScrollList> list;
    std::unique_ptr<ScrollList::Impl> impl;
};

bool ButtonImpl::handOver(Button& b, const TouchEvent& e) {
    // Only vertical movement counts, so a sideways drag stays with the button.
    if (std::fabs(e.y - e.yStart) < kTapSlop) return false;
    // Walks up the parents and stops at the nearest list, so with nested lists the inner one
    // scrolls. Outside a list the button keeps the touch.
    for (Node* a = b.view_->parent(); a; a = a->parent()) {
        auto lv = dynamic_cast<ListView*>(a);
        if (!lv) continue;
        b.pressed_ = false;
        show(b, false);
        // Sets the focus to the list, after which controlTouch ends the press without releasing
        // the focus.
        lv->impl->adopt(e);
        return true;
    }
    return false;
}

ScrollList* ScrollList::create(Engine& eng, Group& parent, ListDef def) {
    ListView* view = parent.add(std::make_unique<ListView>(eng));
    view->list = std::make_unique<ScrollList>();
    view->impl = std::make_unique<ScrollList::Impl>();
    ScrollList* l = view->list.get();
    Impl* I = view->impl.get();
    l->view_ = view;
    l->impl_ = I;
    I->eng = &eng;
    I->def = std::move(def);
    I->view = view;
    view->x = I->def.left;
    view->y = I->def.top;
    view->clip = Bounds{0, 0, I->def.width, I->def.height};
    // Created before content, so it lies behind the rows and takes touches where there is no row.
    I->bg = eng.newRect(*view, I->def.width, I->def.height);
    anchor::TopLeft(*I->bg);
    I->bg->fill = I->def.background;
    I->bg->onTouch = [I](Node&, const TouchEvent& e) { return I->touch(-1, e); };
    I->content = eng.newGroup(*view);
    return l;
}

ScrollList* ScrollList::holding(const Node* n) {
    for (const Node* a = n; a; a = a->parent())
        if (auto lv = dynamic_cast<const ListView*>(a)) return lv->list.get();
    return nullptr;
}

int ScrollList::insertRow(float height, bool isCategory, Color rowColor) {
    // The new row starts where the last one ends: heights 40 and 60 give tops 0 and 40 and a total
    // of 100. It is stored before build, which reads it back by index.
    impl_->rows.push_back({impl_->total, height, isCategory, rowColor, nullptr});
    impl_->total += height;
    impl_->build(impl_->rows.size() - 1);
    return int(impl_->rows.size()) - 1;
}

void ScrollList::deleteAllRows() {
    // A running fling or glide would otherwise go on moving the emptied list.
    impl_->stopMotion();
    for (auto& r : impl_->rows)
        if (r.g) r.g->remove();
    impl_->rows.clear();
    impl_->total = 0;
    // A touch still in progress then reports no more row events, even if new rows are inserted
    // before it ends.
    impl_->row = -1;
    impl_->content->y = 0;
}

int ScrollList::numRows() const {
    return int(impl_->rows.size());
}

bool ScrollList::isCategory(int index) const {
    return index >= 0 && index < numRows() && impl_->rows[size_t(index)].category;
}

Group* ScrollList::rowGroup(int index) const {
    return (index >= 0 && index < numRows()) ? impl_->rows[size_t(index)].g : nullptr;
}

// The group itself stays, and with it the row's position, height and touch handler; only its
// children are made again. An index out of range does nothing.
void ScrollList::reloadRow(int index) {
    Group* g = rowGroup(index);
    if (!g) return;
    // A copy, so that removing children does not disturb the loop.
    std::vector<Node*> old = g->children();
    for (Node* c : old)
        c->remove();
    impl_->render(size_t(index));
}

void ScrollList::reloadData() {
    for (int i = 0; i < numRows(); ++i)
        reloadRow(i);
}

float ScrollList::scrollY() const {
    return impl_->content->y;
}

// y is an offset like content->y, so going down takes negative values, and it is clamped to the
// ends. A time of 0 or less jumps at once.
void ScrollList::scrollTo(float y, int timeMs) {
    impl_->stopMotion();
    y = impl_->clampY(y);
    if (timeMs <= 0) {
        impl_->content->y = y;
        return;
    }
    Tween tw;
    tw.y = y;
    tw.time = timeMs;
    impl_->glide = impl_->eng->to(*impl_->content, std::move(tw), false);
}

void ScrollList::scrollBy(float dy) {
    scrollTo(scrollY() + dy);
}

void ScrollList::scrollToIndex(int index, int timeMs) {
    if (index < 0 || index >= numRows()) return;
    // A row whose top is at 150 needs offset -150. Near the end the clamp stops earlier, so such a
    // row comes into view lower down.
    scrollTo(-impl_->rows[size_t(index)].top, timeMs);
}

bool ScrollList::rowVisible(int index) const {
    if (index < 0 || index >= numRows()) return false;
    const auto& r = impl_->rows[size_t(index)];
    float top = r.top + scrollY();
    // The whole row must fit, with half a point of tolerance at each edge for rounding.
    return top >= -0.5f && top + r.h <= impl_->def.height + 0.5f;
}

void ScrollList::reveal(const Node& n) {
    auto w = view_->contentClip();
    if (!w) return;
    Bounds b = n.contentBounds();
    // Scrolls just far enough: a node 10 points above the window moves the content down by 10. If
    // both edges stick out, the top one wins.
    if (b.yMin < w->yMin)
        scrollBy(w->yMin - b.yMin);
    else if (b.yMax > w->yMax)
        scrollBy(w->yMax - b.yMax);
}

} // namespace hl
