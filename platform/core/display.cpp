// The display tree: transforms, bounds, stacking, removal, sprites and texts.
#include "platform/core/display.h"

#include "platform/core/engine.h"
#include "platform/core/engine_impl.h"
#include "platform/core/text_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hl {

// ---- affine helpers ------------------------------------------------------------------------

bool Affine::invert(Affine& out) const {
    // On failure out is left as it was. It must not be this same map, since a to d are still read
    // after out's fields are written.
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float id = 1.f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    // The inverse's translation is the old one sent through the inverted linear part, so out.a to
    // out.d must be set by now.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

namespace {

// The smallest box holding n (at least one) points.
Bounds boundsOf(const Vec2* pts, size_t n) {
    Bounds r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (size_t i = 1; i < n; ++i) {
        r.xMin = std::min(r.xMin, pts[i].x);
        r.yMin = std::min(r.yMin, pts[i].y);
        r.xMax = std::max(r.xMax, pts[i].x);
        r.yMax = std::max(r.yMax, pts[i].y);
    }
    return r;
}

} // namespace

Bounds Affine::mapBox(const Bounds& box) const {
    // All four corners are needed, as a rotation can make any of them the extreme one. The result
    // is the upright box around the turned one: a unit square turned by 45 degrees gives sides of
    // about 1.414.
    Vec2 pts[4] = {apply({box.xMin, box.yMin}), apply({box.xMax, box.yMin}), apply({box.xMin, box.yMax}),
                   apply({box.xMax, box.yMax})};
    return boundsOf(pts, 4);
}

Bounds intersect(const Bounds& a, const Bounds& b) {
    Bounds r{std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
             std::min(a.yMax, b.yMax)};
    // Boxes that don't meet give an empty box, not one with a negative size: 0..10 and 20..30 give
    // 20..20.
    if (r.xMax < r.xMin) r.xMax = r.xMin;
    if (r.yMax < r.yMin) r.yMax = r.yMin;
    return r;
}

// The point is scaled first, then turned, then moved. With a rotation of 90 and xScale 2, (1, 0)
// goes to (0, 2) from the node's place, which is downwards.
Affine placement(const Node& n) {
    float rad = n.rotation * 3.14159265358979f / 180.f;
    float cs = n.rotation == 0 ? 1.f : std::cos(rad), sn = n.rotation == 0 ? 0.f : std::sin(rad);
    return {cs * n.xScale, sn * n.xScale, -sn * n.yScale, cs * n.yScale, n.x, n.y};
}

Affine localAffine(const Node& n) {
    // Groups and lines place their own coordinates' origin at x, y; the rest put their anchor there.
    float ox = 0, oy = 0;
    if (n.kind() != NodeKind::Group && n.kind() != NodeKind::Line) {
        ox = -n.anchorX * n.width();
        oy = -n.anchorY * n.height();
    }
    Affine m = placement(n);
    // The anchor's offset goes through rotation and scale before it is added. An unrotated,
    // unscaled 100 by 40 rectangle with anchors of 0.5 at (200, 100) gets its corner at (150, 80).
    m.tx = n.x + m.a * ox + m.c * oy;
    m.ty = n.y + m.b * ox + m.d * oy;
    return m;
}

Affine contentAffine(const Node& n) {
    Affine m = localAffine(n);
    // Each parent's map goes on the left because it is applied after the child's.
    for (const Node* p = n.parent(); p; p = p->parent())
        m = localAffine(*p) * m;
    return m;
}

// ---- references ----------------------------------------------------------------------------

namespace detail {

// Takes a freed slot when there is one, else a new one. The generation goes up both on taking and
// on freeing, say 7 in use, 8 when free, 9 for the next node, so a number remembered for the old
// node does not match the new one.
uint32_t nodeSlot(Node* n, uint32_t& generation) {
    NodeTable& t = nodeTable();
    uint32_t i;
    if (!t.free.empty()) {
        i = t.free.back();
        t.free.pop_back();
    } else {
        i = uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    auto& s = t.slots[i];
    if (++s.gen == 0) s.gen = 1; // 0 marks an empty reference
    s.node = n;
    generation = s.gen;
    return i;
}

void freeNodeSlot(uint32_t slot) {
    NodeTable& t = nodeTable();
    // Slot 0, a slot out of range and one already empty are ignored, so a slot can't enter the
    // free list twice.
    if (slot == 0 || slot >= t.slots.size() || !t.slots[slot].node) return;
    t.slots[slot].node = nullptr;
    if (++t.slots[slot].gen == 0) t.slots[slot].gen = 1;
    t.free.push_back(slot);
}

} // namespace detail

// ---- the node base -------------------------------------------------------------------------

Node::Node(Engine& e, NodeKind k) : engine_(&e), kind_(k) {
    slot_ = detail::nodeSlot(this, gen_);
    e.nodeCreated();
}

Node::~Node() {
    detail::freeNodeSlot(slot_);
    engine_->nodeDestroyed(this);
}

Vec2 Node::localToParent(Vec2 p) const {
    return localAffine(*this).apply(p);
}

Vec2 Node::localToContent(Vec2 p) const {
    return contentAffine(*this).apply(p);
}

Bounds Node::contentBounds() const {
    return contentAffine(*this).mapBox(localBounds());
}

Vec2 Node::contentToLocal(float cx, float cy) const {
    Affine inv;
    // A node scaled to zero has no inverse. Infinity lies outside every finite box, so a hit test
    // against one fails.
    if (!contentAffine(*this).invert(inv)) {
        float inf = std::numeric_limits<float>::infinity();
        return {inf, inf};
    }
    return inv.apply({cx, cy});
}

// Every node up the chain must be visible and not removed, and the chain must end at the stage; a
// tree detached from it gives false.
bool Node::onStage() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible || n->removed_) return false;
        if (!n->parent_) return n == &engine_->stage();
    }
    return false;
}

// Later in the parent's order means further in front, and -1 stands for the end.
void Node::toFront() {
    if (parent_) parent_->insert(this, -1);
}

void Node::toBack() {
    if (parent_) parent_->insert(this, 0);
}

void Node::remove() {
    // The stage and its two layers stay for the engine's life.
    if (removed_ || this == &engine_->stage() || this == &engine_->sceneLayer() ||
        this == &engine_->overlay())
        return;
    // The engine is told while the node still hangs under its parent.
    engine_->nodeRemoved(this);
    if (parent_) {
        std::unique_ptr<Node> self = parent_->detach(this);
        // The node is kept in deadNodes and not destroyed here, so a handler that removes its own
        // node can still return through it.
        if (self) engine_->impl().deadNodes.push_back(std::move(self));
    }
}

// ---- group ---------------------------------------------------------------------------------

Group::~Group() {
    // Children go first, while this group is still a whole Group.
    order_.clear();
    // Each child leaves owned_ before it is destroyed, so the list never holds one that is half
    // gone. The last added goes first.
    while (!owned_.empty()) {
        std::unique_ptr<Node> last = std::move(owned_.back());
        owned_.pop_back();
        last.reset();
    }
}

// The union of the children's boxes in this group's coordinates. Hidden children count too and
// clip is not applied; an empty group gives the default box.
Bounds Group::localBounds() const {
    bool any = false;
    Bounds r;
    for (const Node* c : order_) {
        Bounds b = localAffine(*c).mapBox(c->localBounds());
        if (!any) {
            r = b;
            any = true;
        } else {
            r.xMin = std::min(r.xMin, b.xMin);
            r.yMin = std::min(r.yMin, b.yMin);
            r.xMax = std::max(r.xMax, b.xMax);
            r.yMax = std::max(r.yMax, b.yMax);
        }
    }
    return r;
}

float Group::width() const {
    return localBounds().width();
}
float Group::height() const {
    return localBounds().height();
}

// Intersects the clips of this group and of its ancestors in content coordinates, or gives nothing
// when none has a clip. A rotated clip counts as the upright box around it.
std::optional<Bounds> Group::contentClip() const {
    std::optional<Bounds> r;
    for (const Node* n = this; n; n = n->parent()) {
        if (n->kind() != NodeKind::Group) continue;
        const Group* g = static_cast<const Group*>(n);
        if (!g->clip) continue;
        Bounds b = contentAffine(*g).mapBox(*g->clip);
        r = r ? intersect(*r, b) : b;
    }
    return r;
}

// Ownership lives in owned_ and stacking in order_, and both must hold the same children. Index 0
// is the back; a negative index or one past the end means the front.
Node* Group::adopt(std::unique_ptr<Node> child, int index) {
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->parent_ = this;
    size_t pos = (index < 0 || static_cast<size_t>(index) > order_.size()) ? order_.size() : size_t(index);
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(pos), raw);
    owned_.push_back(std::move(child));
    // Added under a removed group: it goes with that group and never runs.
    if (removed() && !raw->removed()) engine().nodeRemoved(raw);
    return raw;
}

// Hands ownership to the caller without marking the child removed, so insert() can use it to move
// a node between groups. A node this group doesn't own gives null.
std::unique_ptr<Node> Group::detach(Node* child) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == child; });
    if (it == owned_.end()) return nullptr;
    std::unique_ptr<Node> up = std::move(*it);
    owned_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
    child->parent_ = nullptr;
    return up;
}

void Group::insert(Node* child, int index) {
    if (!child || child == this) return;
    for (const Node* a = this; a; a = a->parent()) // never under itself
        if (a == child) return;
    if (child->parent_ == this) {
        // The index counts after the child has been taken out: with A, B, C, inserting A at 1
        // gives B, A, C.
        order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
        size_t pos =
            (index < 0 || static_cast<size_t>(index) > order_.size()) ? order_.size() : size_t(index);
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(pos), child);
        return;
    }
    if (!child->parent_ || child->removed()) return; // only objects a group owns can move
    adopt(child->parent_->detach(child), index);
}

int Group::indexOf(const Node* child) const {
    auto it = std::find(order_.begin(), order_.end(), child);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

// ---- line ----------------------------------------------------------------------------------

Bounds Line::localBounds() const {
    if (points.empty()) return {};
    return boundsOf(points.data(), points.size());
}

// ---- sprite --------------------------------------------------------------------------------

namespace {
// A list of frames wins over count, and the result is at least 1, so callers can divide by it.
int seqCount(const Sequence& s) {
    return s.frames.empty() ? std::max(1, s.count) : int(s.frames.size());
}
} // namespace

Sprite::Sprite(Engine& e, std::shared_ptr<const ImageSheet> sheet, std::vector<Sequence> seqs)
    : Node(e, NodeKind::Sprite), sheet_(sheet ? std::move(sheet) : std::make_shared<ImageSheet>()),
      seqs_(std::move(seqs)) {
    // The other methods index seqs_[cur_] without a check, so there must be at least one sequence;
    // the default one covers the whole sheet.
    if (seqs_.empty()) {
        Sequence all;
        all.name = "default";
        all.count = std::max(1, sheet_->numFrames);
        seqs_.push_back(all);
    }
    setSize(sheet_->frameW * sheet_->pointScale, sheet_->frameH * sheet_->pointScale);
    slot_ = e.impl().addSprite(this);
}

Sprite::~Sprite() {
    engine().impl().releaseSprite(slot_);
}

int Sprite::seqLength() const {
    const Sequence& s = seqs_[cur_];
    int n = seqCount(s);
    // A bounce runs out and back without repeating either end: 4 frames make 6 steps, 1 2 3 4 3 2.
    return (s.bounce && n >= 2) ? 2 * n - 2 : n;
}

int Sprite::frame() const {
    const Sequence& s = seqs_[cur_];
    int n = seqCount(s);
    int k = frameIdx_;
    // Folds the way back onto the frames: with 4 frames, step 4 becomes 6 - 4 = 2, which is frame
    // 3 counted from 1.
    if (s.bounce && k >= n) k = 2 * n - 2 - k;
    return k + 1;
}

int Sprite::sheetFrame() const {
    const Sequence& s = seqs_[cur_];
    int i = frame() - 1;
    return s.frames.empty() ? s.start + i : s.frames[size_t(i)];
}

double Sprite::frameMs() const {
    const Sequence& s = seqs_[cur_];
    // The sequence's time is shared by its frames one way, so a bounce lasts longer: 4 frames in
    // 400 ms are 100 ms each, and the 6 steps take 600.
    double base = s.time > 0 ? double(s.time) / seqCount(s) : Engine::kFrameMs;
    // Written so that NaN is caught along with zero and negative scales; the frame then stays up
    // indefinitely.
    if (!(timeScale > 0)) return std::numeric_limits<double>::infinity();
    return base / timeScale;
}

double Sprite::nextFrameAt() const {
    return frameStart_ + frameMs();
}

void Sprite::changed() {
    engine().impl().scheduleSprite(*this);
}

void Sprite::emit(SpritePhase ph) {
    if (!onSprite) return;
    auto fn = onSprite; // the listener may replace itself
    fn(*this, SpriteEvent{ph, sequence(), frame()});
}

// Rewinds and stops, so play() must follow to run the sequence. An unknown name is logged and
// changes nothing.
void Sprite::setSequence(const std::string& name) {
    for (size_t i = 0; i < seqs_.size(); ++i) {
        if (seqs_[i].name != name) continue;
        cur_ = i;
        frameIdx_ = 0;
        loopsDone_ = 0;
        ended_ = false;
        playing_ = false;
        pausedFor_ = 0;
        frameStart_ = engine().now();
        changed();
        return;
    }
    engine().log("Sprite has no sequence " + name);
}

void Sprite::play() {
    if (playing_ || removed()) return;
    if (ended_) { // played to its end: play starts it again
        frameIdx_ = 0;
        loopsDone_ = 0;
        ended_ = false;
        frameStart_ = engine().now();
    }
    bool fresh = frameIdx_ == 0 && loopsDone_ == 0;
    playing_ = true;
    // A paused frame keeps the time it had already been shown.
    frameStart_ = engine().now() - std::min(pausedFor_, frameMs());
    pausedFor_ = 0;
    changed();
    // Sent last, when the state is complete, so the listener may pause or switch the sequence.
    if (fresh) emit(SpritePhase::Began);
}

void Sprite::pause() {
    if (!playing_) return;
    pausedFor_ = std::max(0.0, engine().now() - frameStart_);
    playing_ = false;
    changed();
}

// Unlike pause(), forgets how long the frame has been up, so the next play() gives it its full
// time.
void Sprite::halt() {
    pausedFor_ = 0;
    if (!playing_) return;
    playing_ = false;
    changed();
}

void Sprite::setFrame(int f) {
    int n = seqCount(seqs_[cur_]);
    // f counts from 1 and is held within the sequence's frames; in a bounce this picks the step on
    // the way out.
    frameIdx_ = std::clamp(f - 1, 0, n - 1);
    ended_ = false;
    pausedFor_ = 0;
    frameStart_ = engine().now();
    changed();
}

void Sprite::advance(double nowMs) {
    // Catches up on every frame that is due. playing_ and the frame's length are read anew each
    // round, because a listener may have changed them.
    while (playing_) {
        double d = frameMs();
        if (!std::isfinite(d) || nowMs < frameStart_ + d) break;
        // Adds the frame's length instead of taking the current time, so lateness does not build
        // up: with 100 ms frames, a call 250 ms in moves two frames and leaves 50 ms on the third.
        frameStart_ += d;
        if (frameIdx_ + 1 < seqLength()) {
            ++frameIdx_;
            emit(SpritePhase::Next);
            continue;
        }
        ++loopsDone_;
        const Sequence& s = seqs_[cur_];
        // A loopCount of 0 or less repeats without end.
        if (s.loopCount > 0 && loopsDone_ >= s.loopCount) {
            // The end is recorded before the listener hears of it, so a play() from there starts
            // the sequence over.
            playing_ = false;
            ended_ = true;
            if (s.bounce) frameIdx_ = 0; // a bounce comes home to its first frame
            emit(SpritePhase::Ended);
        } else {
            frameIdx_ = 0;
            emit(SpritePhase::Loop);
        }
    }
}

// ---- text ----------------------------------------------------------------------------------

Text::Text(Engine& e, std::string text, std::string font, float size)
    : Node(e, NodeKind::Text), text_(std::move(text)), font_(std::move(font)), size_(size) {}

Text::~Text() = default;

void Text::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    invalidate();
}

void Text::setFont(std::string font, float size) {
    if (font == font_ && size == size_) return;
    font_ = std::move(font);
    size_ = size;
    invalidate();
}

void Text::setWrap(float widthPoints) {
    if (widthPoints == wrap_) return;
    wrap_ = widthPoints;
    invalidate();
}

void Text::setCache(std::unique_ptr<Cache> c) const {
    cache_ = std::move(c);
}

// Drops both the cache and the measured size, as either depends on the string, font, size and
// wrap. The setters come here after a real change only, so setting the same value again costs
// nothing.
void Text::invalidate() {
    cache_.reset();
    measured_ = false;
}

// Measures on the first request after a change and keeps the result for both width() and height().
void Text::measure() const {
    if (measured_) return;
    TextMetrics m = engine().drawing().measureText(text_, font_, size_, wrap_);
    mw_ = m.w;
    mh_ = m.h;
    measured_ = true;
}

float Text::width() const {
    measure();
    return mw_;
}

float Text::height() const {
    measure();
    return mh_;
}

} // namespace hl
