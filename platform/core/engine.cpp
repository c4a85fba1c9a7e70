// The engine: the clock and everything it runs, touch dispatch, scenes, textures and drawing.
#include "platform/core/engine.h"

#include "platform/core/backend.h"
#include "platform/core/engine_impl.h"
#include "platform/core/word_hash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace hl {

namespace {
constexpr double kCrossfadeMs = 400;
constexpr size_t kLogKeep = 2000;

// The order is the order of the targets that Engine::to() puts in a slot's `to` array. The
// transition loops walk 0 to 5 over both, so a new property has to be added here, in prop(), in
// that array and in the loop bounds together.
enum Prop { PX, PY, PXS, PYS, PROT, PALPHA };

float& prop(Node& n, int p) {
    switch (p) {
    case PX:
        return n.x;
    case PY:
        return n.y;
    case PXS:
        return n.xScale;
    case PYS:
        return n.yScale;
    case PROT:
        return n.rotation;
    default:
        return n.alpha;
    }
}
} // namespace

// ---- the schedule ---------------------------------------------------------------------------

void Engine::Impl::push(const Entry& e) {
    // The queue is a heap with the next entry at the front. Entries are not taken out when their
    // timer, transition or sprite is cancelled or moved; they stay until step() meets them at the
    // front and drops them as stale.
    queue.push_back(e);
    std::push_heap(queue.begin(), queue.end(), Later{});
}

Engine::Impl::Entry Engine::Impl::pop() {
    std::pop_heap(queue.begin(), queue.end(), Later{});
    Entry e = queue.back();
    queue.pop_back();
    return e;
}

// ---- timers ---------------------------------------------------------------------------------

Engine::Impl::TimerSlot* Engine::Impl::timer(TimerId id) {
    // A handle is a slot index plus the generation the slot had when it was given out. Slots are
    // reused, so an old handle still finds a slot, but its generation no longer matches and null
    // comes back. The pointer points into a vector: do not keep it over anything that may add a
    // timer.
    if (!id || id.index >= timers.size()) return nullptr;
    TimerSlot& s = timers[id.index];
    return (s.alive && s.gen == id.generation) ? &s : nullptr;
}

// Does nothing on a slot already freed, so the free list gets no index twice. The queued entry
// stays in the heap; the new generation and stamp are what make step() skip it. Only the slot's
// share of the function is dropped: a callback that is running is held by step()'s own copy.
void Engine::Impl::freeTimer(uint32_t index) {
    TimerSlot& s = timers[index];
    if (!s.alive) return;
    s.alive = false;
    s.fn.reset();
    if (++s.gen == 0) s.gen = 1; // a generation is never 0: that marks an empty handle
    ++s.stamp;
    freeTimers.push_back(index);
    --liveTimers;
}

void Engine::Impl::queueTimer(uint32_t index) {
    TimerSlot& s = timers[index];
    // The entry is a snapshot of the slot's generation and stamp. Whoever changes `due` on a
    // queued timer has to raise the stamp before calling this, or the old entry would still count
    // and the timer would run twice.
    push({s.due, TimerDue, s.order, index, s.gen, s.stamp});
}

TimerId Engine::timer(int delayMs, std::function<void()> fn, int count, bool sceneBound) {
    return timer(impl_->ownerFor(sceneBound), delayMs, std::move(fn), count);
}

TimerId Engine::timer(OwnerRef owner, int delayMs, std::function<void()> fn, int count) {
    Impl& I = *impl_;
    uint32_t index;
    // A freed slot comes first. Its generation was raised when it was freed, so handles to the
    // timer that used it before stay dead.
    if (!I.freeTimers.empty()) {
        index = I.freeTimers.back();
        I.freeTimers.pop_back();
    } else {
        index = uint32_t(I.timers.size());
        I.timers.emplace_back();
    }
    Impl::TimerSlot& s = I.timers[index];
    s.alive = true;
    s.paused = false;
    s.period = std::max(0, delayMs);
    // A repeating timer of period 0 would never let the clock move on.
    if (count != 1 && s.period == 0) s.period = 1;
    // Counted from the clock as it is now. A delay of 0 set from inside a callback is due at once,
    // so it still runs in the same step() call.
    s.due = now_ + s.period;
    s.remaining = 0;
    // 0 means without end, and a negative count is taken as 0. With delay 500 and count 3, set at
    // 1000, it runs at 1500 (left becomes 2), 2000 (left becomes 1) and 2500, where left is 1 and
    // the slot is freed.
    s.left = std::max(0, count);
    s.order = ++I.timerSerial;
    s.owner = std::move(owner);
    s.fn = std::make_shared<std::function<void()>>(std::move(fn));
    ++I.liveTimers;
    I.queueTimer(index);
    return {index, s.gen};
}

void Engine::cancel(TimerId& id) {
    if (impl_->timer(id)) impl_->freeTimer(id.index);
    // The caller's handle is emptied even when the timer had already gone, so cancelling twice
    // does no harm.
    id = TimerId{};
}

void Engine::pause(TimerId id) {
    Impl::TimerSlot* s = impl_->timer(id);
    if (!s || s->paused) return;
    s->paused = true;
    // What is left is kept as a span, not a time. Due at 1500 and paused at 1200 keeps 300;
    // resumed at 5000 it is due at 5300.
    s->remaining = std::max(0.0, s->due - now_);
    // Makes the entry already in the queue stale. The slot stays alive, so a paused timer still
    // counts in liveTimers() and its handle stays active.
    ++s->stamp;
}

void Engine::resume(TimerId id) {
    Impl::TimerSlot* s = impl_->timer(id);
    if (!s || !s->paused) return;
    s->paused = false;
    s->due = now_ + s->remaining;
    ++s->stamp;
    impl_->queueTimer(id.index);
}

bool Engine::active(TimerId id) const {
    return impl_->timer(id) != nullptr;
}

double Engine::remaining(TimerId id) const {
    Impl::TimerSlot* s = impl_->timer(id);
    // A dead handle gives 0, just as a timer that is due now does; active() tells the two apart.
    if (!s) return 0;
    return s->paused ? s->remaining : std::max(0.0, s->due - now_);
}

size_t Engine::liveTimers() const {
    return impl_->liveTimers;
}

// ---- transitions ----------------------------------------------------------------------------

Engine::Impl::TweenSlot* Engine::Impl::tween(TransitionId id) {
    // The same check as for timers: a slot that was given to a later transition has another
    // generation, so the old handle finds nothing.
    if (!id || id.index >= tweens.size()) return nullptr;
    TweenSlot& s = tweens[id.index];
    return (s.alive && s.gen == id.generation) ? &s : nullptr;
}

void Engine::Impl::startTween(TweenSlot& s) {
    // Only properties with a target are read and later written; the others stay free for other
    // code or another transition to change meanwhile.
    for (int p = 0; p < 6; ++p)
        if (s.to[size_t(p)]) s.from[size_t(p)] = prop(*s.node, p);
    s.started = true;
}

void Engine::Impl::applyTween(TweenSlot& s, double now) {
    // During its delay a transition leaves the node alone. The start values are read on the first
    // update at or after the start, so whatever moved the node during the delay is taken into
    // account.
    if (now < s.start) return;
    if (!s.started) startTween(s);
    // A transition of no length counts as complete, which also avoids dividing by zero. From 1000
    // to 1400, at 1100, f is 0.25, so an alpha going from 1 to 0 stands at 0.75.
    double f = s.end > s.start ? std::clamp((now - s.start) / (s.end - s.start), 0.0, 1.0) : 1.0;
    for (int p = 0; p < 6; ++p) {
        const auto& to = s.to[size_t(p)];
        if (!to) continue;
        float a = s.from[size_t(p)];
        // At the end the target itself is written, not the sum, so no rounding is left in the
        // node.
        prop(*s.node, p) = f >= 1.0 ? *to : float(a + (*to - a) * f);
    }
}

void Engine::Impl::updateTweens(double now) {
    if (liveTweens == 0) return;
    // Runs in slot order. When two transitions move the same property of a node, the later slot
    // wins, and since slots are reused that need not be the newer transition.
    for (TweenSlot& s : tweens)
        if (s.alive) applyTween(s, now);
}

// Ends a transition without calling onComplete and leaves the node at the values it has reached.
// The TweenEnd entry in the queue goes stale through the new generation.
void Engine::Impl::dropTween(uint32_t index) {
    TweenSlot& s = tweens[index];
    if (!s.alive) return;
    s.alive = false;
    // Keeps the node's own count right: dropTweensOf() trusts it to skip the search through the
    // slots.
    if (s.node) --s.node->tweens_;
    s.node = nullptr;
    s.onComplete = nullptr;
    if (++s.gen == 0) s.gen = 1;
    freeTweens.push_back(index);
    --liveTweens;
}

void Engine::Impl::dropTweensOf(Node* n) {
    if (n->tweens_ <= 0) return;
    for (uint32_t i = 0; i < tweens.size(); ++i)
        if (tweens[i].alive && tweens[i].node == n) dropTween(i);
}

TransitionId Engine::to(Node& n, Tween tw, bool sceneBound) {
    return to(impl_->ownerFor(sceneBound), n, std::move(tw));
}

TransitionId Engine::to(OwnerRef owner, Node& n, Tween tw) {
    // On a removed node nothing starts: the handle is empty and onComplete will not be called.
    if (n.removed()) return {};
    Impl& I = *impl_;
    uint32_t index;
    if (!I.freeTweens.empty()) {
        index = I.freeTweens.back();
        I.freeTweens.pop_back();
    } else {
        index = uint32_t(I.tweens.size());
        I.tweens.emplace_back();
    }
    Impl::TweenSlot& s = I.tweens[index];
    s.alive = true;
    s.started = false;
    s.node = &n;
    // Has to follow the order of Prop, since the loops pair the two by index.
    s.to = {tw.x, tw.y, tw.xScale, tw.yScale, tw.rotation, tw.alpha};
    // A negative delay or time counts as 0. The end is the start plus the time, so a delay of 200
    // and a time of 400 set at 1000 run from 1200 to 1600.
    s.start = now_ + std::max(0, tw.delay);
    s.end = s.start + std::max(0, tw.time);
    s.owner = std::move(owner);
    s.onComplete = std::move(tw.onComplete);
    ++n.tweens_;
    ++I.liveTweens;
    if (tw.delay <= 0) I.startTween(s); // from the values as they are now
    // The stamp is left at 0 because transitions cannot be paused or moved; their generation alone
    // tells whether the entry still counts.
    I.push({s.end, Impl::TweenEnd, ++I.serial, index, s.gen, 0});
    return {index, s.gen};
}

void Engine::cancel(TransitionId& id) {
    if (impl_->tween(id)) impl_->dropTween(id.index);
    id = TransitionId{};
}

void Engine::cancelTransitions(Node& n) {
    impl_->dropTweensOf(&n);
}

bool Engine::active(TransitionId id) const {
    return impl_->tween(id) != nullptr;
}

size_t Engine::liveTransitions() const {
    return impl_->liveTweens;
}

// ---- sprites --------------------------------------------------------------------------------

uint32_t Engine::Impl::addSprite(Sprite* s) {
    uint32_t index;
    if (!freeSprites.empty()) {
        index = freeSprites.back();
        freeSprites.pop_back();
    } else {
        index = uint32_t(sprites.size());
        sprites.emplace_back();
    }
    sprites[index].sprite = s;
    // Sprite slots have no generation, so the stamp does that work too: an entry queued for a
    // sprite that had this slot before no longer matches.
    ++sprites[index].stamp;
    return index;
}

void Engine::Impl::releaseSprite(uint32_t slot) {
    // A slot out of range or already empty is ignored, so releasing twice does not put it in the
    // free list twice.
    if (slot >= sprites.size() || !sprites[slot].sprite) return;
    sprites[slot].sprite = nullptr;
    ++sprites[slot].stamp;
    freeSprites.push_back(slot);
}

void Engine::Impl::scheduleSprite(Sprite& s) {
    if (s.slot_ >= sprites.size() || sprites[s.slot_].sprite != &s) return;
    // Raised before the check for playing, so a sprite that has stopped loses its queued frame as
    // well. It also means that at most one entry per sprite counts, however often this is called.
    uint32_t stamp = ++sprites[s.slot_].stamp;
    if (!s.isPlaying()) return;
    double t = s.nextFrameAt();
    // A sprite with no finite time for its next frame is not queued; it takes another call of this
    // method to get it going again.
    if (!std::isfinite(t)) return;
    push({t, SpriteFrame, ++serial, s.slot_, 0, stamp});
}

// ---- frame listeners ------------------------------------------------------------------------

int Engine::addFrameListener(std::function<void(double nowMs)> fn, bool sceneBound) {
    return addFrameListener(impl_->ownerFor(sceneBound), std::move(fn));
}

int Engine::addFrameListener(OwnerRef owner, std::function<void(double nowMs)> fn) {
    Impl& I = *impl_;
    // Handles are numbers that count up and are not reused, unlike timer slots, so a handle kept
    // after its listener has gone matches nothing.
    int h = I.nextListener++;
    I.listeners.push_back(
        {h, std::make_shared<std::function<void(double)>>(std::move(fn)), std::move(owner), true});
    return h;
}

// ---- owners ---------------------------------------------------------------------------------

OwnerRef Engine::currentOwner() const {
    return impl_->ownerFor(true);
}

OwnerRef Engine::engineOwner() const {
    return impl_->engineOwner;
}

// Sweeps out what belongs to an owner that has ended. gotoScene() calls it right after ending the
// old scene's owner; no callback of the dropped timers and transitions runs.
void Engine::Impl::dropOrphans() {
    for (uint32_t i = 0; i < timers.size(); ++i)
        if (timers[i].alive && !timers[i].owner.alive()) freeTimer(i);
    for (uint32_t i = 0; i < tweens.size(); ++i)
        if (tweens[i].alive && !tweens[i].owner.alive()) dropTween(i);
    // Listeners are only marked, since this may be called from a frame listener while step() goes
    // through its list. step() takes the marked ones out at the end of a frame.
    for (auto& l : listeners)
        if (l.alive && !l.owner.alive()) l.alive = false;
}

// ---- modal layers ---------------------------------------------------------------------------

void Engine::pushModal(Node& n) {
    // Taken out first, so a node is in the list once at most, and pushing it again moves it to the
    // top.
    popModal(n);
    modals_.emplace_back(&n);
}

void Engine::popModal(const Node& n) {
    // References whose node has gone are cleared out in the same pass.
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(),
                                 [&](const NodeRef& r) { return r.get() == &n || !r.get(); }),
                  modals_.end());
}

void Engine::setModal(Node* n) {
    modals_.clear();
    if (n) modals_.emplace_back(n);
}

Node* Engine::modal() const {
    // From the top down, past entries that are no longer live, so when a dialog goes away without
    // popModal() the layer below it takes over again.
    for (size_t i = modals_.size(); i-- > 0;)
        if (modals_[i].live()) return modals_[i].get();
    return nullptr;
}

void Engine::removeFrameListener(int handle) {
    // Marked, not erased, because a listener may remove itself or another one while step() is
    // calling them. step() looks at the mark before each call, so one removed earlier in the same
    // frame does not run any more.
    for (auto& l : impl_->listeners)
        if (l.handle == handle) l.alive = false;
}

// ---- the engine -----------------------------------------------------------------------------

Engine::Engine(EngineConfig cfg)
    : cfg_(std::move(cfg)), drawing_(cfg_.drawing ? cfg_.drawing : platformBackend(cfg_.headless).drawing()),
      impl_(std::make_unique<Impl>()) {
    contentH_ = contentHeightFor(cfg_.displayH);
    stage_ = std::make_unique<Group>(*this);
    // The scenes' layer is made before the overlay, so the overlay lies in front of whatever scene
    // is shown and is asked first about touches.
    sceneLayer_ = newGroup(*stage_);
    overlay_ = newGroup(*stage_);
}

Engine::~Engine() {
    Impl& I = *impl_;
    // Handed to flush() rather than deleted here, so the scene's destructor runs while the stage,
    // the timers and the rest of the engine still work.
    if (scene_) I.deadScenes.push_back(std::move(scene_));
    I.flush();
    // Callbacks may hold objects whose destructors call back into the engine: move them out first.
    auto timers = std::move(I.timers);
    auto tweens = std::move(I.tweens);
    auto listeners = std::move(I.listeners);
    // The lists must be truly empty before the callbacks are destroyed: a destructor that calls
    // cancel() then finds its index out of range and nothing happens.
    I.timers.clear();
    I.tweens.clear();
    I.listeners.clear();
    I.queue.clear();
    I.liveTimers = I.liveTweens = 0;
    timers.clear();
    tweens.clear();
    listeners.clear();
    I.focus.clear();
    I.fading.clear();
    modals_.clear();
    onFrame = nullptr;
    // Destroying the stage calls nodeDestroyed() for its nodes, which needs impl_; that is why
    // impl_ goes last. The flush after it frees what was still waiting or was added meanwhile.
    stage_.reset();
    I.flush();
    I.canvas.reset();
    impl_.reset();
}

bool Engine::shortScreen(int pixelHeight) {
    return pixelHeight == 960 || pixelHeight == 1024 || pixelHeight == 2048;
}

float Engine::contentHeightFor(int pixelHeight) {
    // The content is 320 points wide whatever the display; only the height has two values.
    return shortScreen(pixelHeight) ? 480.f : 568.f;
}

float Engine::contentScale() const {
    // Points per pixel: a display 640 pixels wide gives 0.5. Without a width it falls back to 1.
    return cfg_.displayW > 0 ? 320.f / float(cfg_.displayW) : 1.f;
}

std::string Engine::with2x(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to an extension: "a.b/c" becomes
    // "a.b/c_2x", while "a/b.png" becomes "a/b_2x.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_2x";
    return path.substr(0, dot) + "_2x" + path.substr(dot);
}

namespace {
std::string resolve(const std::string& root, const std::string& path) {
    // An absolute path, or one used with no asset root, is taken as it stands.
    if (path.empty() || path[0] == '/' || root.empty()) return path;
    return root + "/" + path;
}
} // namespace

std::string Engine::pickFile(const std::string& path) const {
    // The display scale factor: pixels per point.
    if (cfg_.displayW < 2 * 320) return path;
    std::string hi = with2x(path);
    // Both answers are remembered, found and not found, so each name is looked up on disk once. A
    // _2x file added while the engine runs, after its name was asked for, is not noticed.
    auto it = impl_->exists.find(hi);
    if (it == impl_->exists.end()) {
        struct stat st {};
        bool ok = ::stat(resolve(cfg_.assetRoot, hi).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        it = impl_->exists.emplace(hi, ok).first;
    }
    return it->second ? hi : path;
}

// ---- creation -------------------------------------------------------------------------------

Group* Engine::newGroup(Group& parent) {
    return parent.add(std::make_unique<Group>(*this));
}

Image* Engine::newImageRectNoDimensions(Group& parent, const std::string& path) {
    std::string file = pickFile(path);
    auto tex = texture(file);
    float k = file == path ? 1.f : 0.5f; // a _2x file counts at half its pixels
    // Without a texture the image is still made, with size 0, so callers get an object even when
    // the file is missing. A _2x file of 200 by 100 pixels counts as 100 by 50 points.
    float w = tex ? textureW(*tex) * k : 0, h = tex ? textureH(*tex) * k : 0;
    decodeAhead(tex.get());
    return parent.add(std::make_unique<Image>(*this, std::move(tex), w, h));
}

Image* Engine::newImageRect(Group& parent, const std::string& path, float w, float h) {
    // The size comes from the caller, so taking the _2x file changes the sharpness of the picture
    // and not its size on screen.
    auto tex = texture(pickFile(path));
    decodeAhead(tex.get());
    return parent.add(std::make_unique<Image>(*this, std::move(tex), w, h));
}

void Engine::decodeAhead(Texture* t) {
    // A window draws what it puts on stage soon: decode it on a worker thread meanwhile. Pictures
    // that are only loaded (the riders' sheets) keep no pixels until something shows them.
    if (t && (!cfg_.headless || impl_->windowCanvas)) drawing_->prefetch(*t);
}

std::shared_ptr<ImageSheet> Engine::newImageSheet(const std::string& path, int frameW, int frameH,
                                                  int numFrames, bool pick2x) {
    auto sheet = std::make_shared<ImageSheet>();
    std::string file = path;
    bool two = false;
    if (pick2x && highRes()) {
        std::string hi = with2x(path);
        struct stat st {};
        if (::stat(resolve(cfg_.assetRoot, hi).c_str(), &st) == 0) {
            file = hi;
            two = true;
        }
    }
    sheet->texture = texture(file);
    // Callers give the frame size for the plain file. With the _2x file a frame of 32 by 48 is cut
    // as 64 by 96 pixels, and a pointScale of 0.5 brings it back to 32 by 48 points.
    sheet->frameW = two ? 2 * frameW : frameW;
    sheet->frameH = two ? 2 * frameH : frameH;
    sheet->pointScale = two ? 0.5f : 1.f;
    sheet->numFrames = std::max(1, numFrames);
    // At least 1, even when the picture is missing or narrower than a frame. A sheet 256 pixels
    // wide with frames of 64 has 4 columns.
    sheet->columns =
        (sheet->texture && sheet->frameW > 0) ? std::max(1, textureW(*sheet->texture) / sheet->frameW) : 1;
    return sheet;
}

Sprite* Engine::newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet,
                          std::vector<Sequence> seqs) {
    return newSprite(parent, std::move(sheet), std::move(seqs), true);
}

Sprite* Engine::newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, std::vector<Sequence> seqs,
                          bool ahead) {
    if (sheet && ahead) decodeAhead(sheet->texture.get());
    return parent.add(std::make_unique<Sprite>(*this, std::move(sheet), std::move(seqs)));
}

Text* Engine::newText(Group& parent, const std::string& text, const std::string& font, float size) {
    return parent.add(std::make_unique<Text>(*this, text, font, size));
}

RectShape* Engine::newRect(Group& parent, float w, float h) {
    return parent.add(std::make_unique<RectShape>(*this, w, h));
}

Line* Engine::newLine(Group& parent, std::vector<Vec2> pts) {
    return parent.add(std::make_unique<Line>(*this, std::move(pts)));
}

// ---- textures -------------------------------------------------------------------------------

std::shared_ptr<Texture> Engine::texture(const std::string& path) {
    Impl& I = *impl_;
    // The map holds weak references, so it shares a picture among those who use it but does not
    // keep it alive. An entry whose picture has gone is loaded again below.
    auto it = I.textures.find(path);
    if (it != I.textures.end())
        if (auto t = it->second.lock()) return t;
    // The size is all a picture needs until it is drawn, and a PNG's header gives it: headless runs
    // never decode what they never draw.
    auto known = I.sizes.find(path);
    // -1 stands for a size not known yet. Once a header has given it, it is kept in `sizes` even
    // after the picture has gone, and handed to the next load.
    int w = -1, h = -1;
    if (known != I.sizes.end()) {
        w = known->second.first;
        h = known->second.second;
    }
    bool fromHeader = false;
    std::string err;
    auto t = drawing_->load(path, resolve(cfg_.assetRoot, path), w, h, &fromHeader, err);
    if (!t) {
        // One message per path. The failure itself is not remembered, so a later call tries the
        // file again, silently if it fails once more.
        if (I.missingLogged.insert(path).second) log("Couldn't load image " + path + ": " + err);
        return nullptr;
    }
    if (fromHeader) I.sizes[path] = {w, h};
    I.textures[path] = t;
    return t;
}

size_t Engine::liveTextures() const {
    size_t n = 0;
    for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
        if (it->second.expired()) {
            // Counting also clears out the entries whose picture has gone.
            it = impl_->textures.erase(it);
        } else {
            ++n;
            ++it;
        }
    }
    return n;
}

// ---- time -----------------------------------------------------------------------------------

namespace {

// One step of the game, as the app's hooks see it.
struct StepScope {
    Engine& eng;
    explicit StepScope(Engine& e) : eng(e) {
        if (eng.onStepBegin) eng.onStepBegin();
    }
    // Being in the destructor, the end hook also runs when step() leaves an entry early with
    // `continue`, so begin and end stay paired.
    ~StepScope() {
        if (eng.onStepEnd) eng.onStepEnd();
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
};

} // namespace

void Engine::runStep(const std::function<void()>& fn) {
    StepScope scope(*this);
    if (fn) fn();
}

void Engine::step(double t) {
    Impl& I = *impl_;
    if (I.stepping) return; // a callback cannot move the clock under the step that runs it
    // The clock does not go back. A time in the past, or one that is not a number, becomes the
    // present, and whatever is due now still runs.
    if (!(t > now_)) t = now_;
    I.stepping = true;
    ++I.depth;
    // Merges two streams in time order, the queued entries and the evenly spaced frames, one of
    // them per turn. Whatever a callback adds that is due by t is picked up by a later turn of the
    // same call.
    for (;;) {
        // Drop entries that were cancelled, paused or rescheduled since they were queued.
        while (!I.queue.empty()) {
            // An entry counts only if it matches its slot as it is now: timers by generation and
            // stamp, transitions by generation, sprites by stamp. Only the front has to be
            // checked, since nothing behind it is used before it gets there.
            const Impl::Entry& e = I.queue.front();
            bool valid = false;
            if (e.kind == Impl::TimerDue) {
                valid = e.index < I.timers.size() && I.timers[e.index].alive &&
                        I.timers[e.index].gen == e.gen && I.timers[e.index].stamp == e.stamp &&
                        !I.timers[e.index].paused;
            } else if (e.kind == Impl::TweenEnd) {
                valid =
                    e.index < I.tweens.size() && I.tweens[e.index].alive && I.tweens[e.index].gen == e.gen;
            } else {
                valid = e.index < I.sprites.size() && I.sprites[e.index].sprite &&
                        I.sprites[e.index].stamp == e.stamp;
            }
            if (valid) break;
            I.pop();
        }
        // Worked out from the frame count instead of adding up, so rounding does not pile up over
        // a long run. The small margin on the next line keeps a frame from slipping to the next
        // call because of rounding.
        double nextFrame = double(frames_ + 1) * kFrameMs;
        bool frameDue = nextFrame <= t + 1e-6;
        bool entryDue = !I.queue.empty() && I.queue.front().t <= t;
        if (!frameDue && !entryDue) break;
        // At the same moment the entry goes before the frame, so frame listeners see what timers
        // and finished transitions have done.
        if (entryDue && (!frameDue || I.queue.front().t <= nextFrame)) {
            StepScope scope(*this);
            Impl::Entry e = I.pop();
            now_ = std::max(now_, e.t);
            // Transitions are brought up to this moment first, so the callback finds the nodes
            // where they should be at its time and not where the last frame left them.
            I.updateTweens(now_);
            if (e.kind == Impl::TimerDue) {
                Impl::TimerSlot& s = I.timers[e.index];
                if (!s.owner.alive()) { // its owner went: dropped, never run
                    I.freeTimer(e.index);
                    continue;
                }
                // A copy, because the callback may cancel its own timer, which drops the slot's
                // function, or add timers, which may move the whole vector. `s` is not used after
                // the call.
                auto fn = s.fn;
                // The last run frees the slot before the call, so inside the callback the timer is
                // no longer active and its slot may already be taken by a new one.
                if (s.left == 1) {
                    I.freeTimer(e.index);
                } else {
                    // A `left` of 0 is not counted down, which is what makes the timer endless.
                    if (s.left > 1) --s.left;
                    s.due += s.period; // keeps the period: no drift from late handling
                    ++s.stamp;
                    I.queueTimer(e.index);
                }
                if (fn && *fn) (*fn)();
            } else if (e.kind == Impl::TweenEnd) {
                Impl::TweenSlot& s = I.tweens[e.index];
                // Applied for its own end time, so the node gets the exact targets before
                // onComplete sees it.
                I.applyTween(s, s.end);
                Node* n = s.node;
                // Everything needed is taken out and the slot dropped before the call: onComplete
                // may start a new transition, which can reuse this slot or move the vector.
                auto done = std::move(s.onComplete);
                bool owned = s.owner.alive();
                I.dropTween(e.index);
                // Silent when the owner has ended or the node was removed.
                if (done && owned && n && !n->removed()) done(*n);
            } else {
                Sprite* sp = I.sprites[e.index].sprite;
                sp->advance(now_);
                // Looked up afresh, since by the time advance() returns the slot may be empty or
                // belong to another sprite; then `sp` must not be touched.
                if (e.index < I.sprites.size() && I.sprites[e.index].sprite == sp) I.scheduleSprite(*sp);
            }
        } else {
            StepScope scope(*this);
            now_ = std::max(now_, nextFrame);
            ++frames_;
            I.updateTweens(now_);
            // Listeners added during the frame wait for the next one.
            std::vector<std::shared_ptr<std::function<void(double)>>> fns;
            std::vector<int> handles;
            for (auto& l : I.listeners)
                if (l.alive) {
                    fns.push_back(l.fn);
                    handles.push_back(l.handle);
                }
            // Each handle is looked up again just before its call: a listener that ran earlier in
            // this frame may have removed this one or ended its owner.
            for (size_t i = 0; i < fns.size(); ++i) {
                bool still = false;
                for (auto& l : I.listeners)
                    if (l.handle == handles[i]) still = l.alive && l.owner.alive();
                if (still && *fns[i]) (*fns[i])(now_);
            }
            for (auto& l : I.listeners) // an owner may have gone during the frame
                if (l.alive && !l.owner.alive()) l.alive = false;
            I.listeners.erase(std::remove_if(I.listeners.begin(), I.listeners.end(),
                                             [](const Impl::Listener& l) { return !l.alive; }),
                              I.listeners.end());
            if (onFrame) {
                // Copied first, so the hook may replace itself while it runs.
                auto f = onFrame;
                f();
            }
        }
    }
    // The clock ends exactly at t, also between two frames, and the transitions follow it there.
    now_ = t;
    I.updateTweens(now_);
    I.stepping = false;
    // Nodes and scenes removed by callbacks are freed only when the outermost step or touch is
    // done, since callers further up may still hold pointers to them.
    if (--I.depth == 0) I.flush();
}

// ---- removal and freeing ----------------------------------------------------------------------

void Engine::Impl::flush() {
    // Repeated until both lists are empty, because a destructor may put more in them. Each list is
    // moved to a local one before it is destroyed, so such additions do not change a list that is
    // being cleared.
    while (!deadScenes.empty() || !deadNodes.empty()) {
        // Scenes first: their destructors may still look at their own objects.
        auto scenes = std::move(deadScenes);
        deadScenes.clear();
        scenes.clear();
        auto nodes = std::move(deadNodes);
        deadNodes.clear();
        nodes.clear();
    }
}

bool Engine::Impl::isFading(const Node* n) const {
    for (const Group* g : fading)
        if (g == n) return true;
    return false;
}

void Engine::nodeRemoved(Node* n) {
    // Marks the subtree removed and stops whatever runs on it, silently.
    n->removed_ = true;
    Impl& I = *impl_;
    // Dropped without onComplete. The node itself is not freed here, so pointers held further up
    // the stack stay good until the flush.
    I.dropTweensOf(n);
    if (n->kind() == NodeKind::Sprite) static_cast<Sprite*>(n)->halt();
    for (auto it = I.focus.begin(); it != I.focus.end();)
        it = it->second == n ? I.focus.erase(it) : std::next(it);
    I.fading.erase(std::remove(I.fading.begin(), I.fading.end(), n), I.fading.end());
    if (n->kind() == NodeKind::Group)
        for (Node* c : static_cast<Group*>(n)->children())
            if (!c->removed_) nodeRemoved(c);
}

void Engine::nodeDestroyed(Node* n) {
    --liveNodes_;
    // Null once the engine's destructor has let go of it: reset() clears the pointer before it
    // deletes, so a node destroyed at that point only lowers the count.
    if (!impl_) return;
    Impl& I = *impl_;
    // Repeated here for nodes destroyed without being removed first, as when the whole stage goes.
    // No slot, focus or fading entry may keep a pointer to a node that is gone.
    I.dropTweensOf(n);
    for (auto it = I.focus.begin(); it != I.focus.end();)
        it = it->second == n ? I.focus.erase(it) : std::next(it);
    I.fading.erase(std::remove(I.fading.begin(), I.fading.end(), n), I.fading.end());
}

// ---- touch ----------------------------------------------------------------------------------

namespace {

bool inBox(const Bounds& b, Vec2 p) {
    // The edges belong to the box, so a point on the line between two boxes that touch is in both.
    return p.x >= b.xMin && p.x <= b.xMax && p.y >= b.yMin && p.y <= b.yMax;
}

// Front-to-back list of nodes with a listener under the point, below root (m: root's parent map).
void collectHits(const Engine::Impl& I, Node* n, const Affine& parentM, Vec2 pt, std::vector<Node*>& out) {
    if (!n->visible || n->removed() || I.isFading(n)) return;
    // A leaf nobody listens to can be skipped before its size (a text's layout) is worked out.
    if (n->kind() != NodeKind::Group && !n->onTouch) return;
    Affine m = parentM * localAffine(*n);
    Affine inv;
    // A scale of 0 cannot be turned back, so such a node has no local point and is not hit. If it
    // is a group with a clip, its whole subtree is left out.
    bool invertible = m.invert(inv);
    Vec2 local = invertible ? inv.apply(pt) : Vec2{};
    if (n->kind() == NodeKind::Group) {
        Group* g = static_cast<Group*>(n);
        if (g->clip && (!invertible || !inBox(*g->clip, local))) return;
        const auto& kids = g->children();
        // Last child first, since later children are drawn over earlier ones. The group itself
        // comes after them, as it lies behind.
        for (size_t i = kids.size(); i-- > 0;)
            collectHits(I, kids[i], m, pt, out);
    }
    if (n->onTouch && invertible && inBox(n->localBounds(), local)) out.push_back(n);
}

bool isUnder(const Node* n, const Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

Affine parentAffine(const Node& n) {
    // The search may begin at a modal deep in the tree, so the transforms above it have to be put
    // together here first.
    return n.parent() ? contentAffine(*n.parent()) : Affine{};
}

} // namespace

Node* Engine::hitTest(float x, float y) const {
    std::vector<Node*> hits;
    Node* modal = this->modal();
    Node* root = modal ? modal : stage_.get();
    // A modal that is off the stage still holds touches back: nothing behind it is found.
    if (modal && !modal->onStage()) return nullptr;
    collectHits(*impl_, root, parentAffine(*root), {x, y}, hits);
    return hits.empty() ? nullptr : hits.front();
}

void Engine::setFocus(Node* n, int touchId) {
    // Null or a removed node clears the finger's entry, so setFocus() adds no node that is already
    // on its way out.
    if (n && !n->removed())
        impl_->focus[touchId] = n;
    else
        impl_->focus.erase(touchId);
}

Node* Engine::focus(int touchId) const {
    auto it = impl_->focus.find(touchId);
    return it == impl_->focus.end() ? nullptr : it->second;
}

void Engine::touch(const TouchEvent& in) {
    StepScope scope(*this);
    Impl& I = *impl_;
    // Holds back the freeing, so a node removed by its own listener still exists for the rest of
    // this method.
    ++I.depth;
    TouchEvent e = in;
    // Where each finger came down, whatever the backend filled in.
    if (e.phase == Phase::Began) {
        // A new touch with the same id starts clean, even if the end of the last one never
        // arrived.
        I.focus.erase(e.id);
        I.touchStart[e.id] = {e.x, e.y};
    }
    auto st = I.touchStart.find(e.id);
    // For a finger whose start was not seen there is no record, and the event keeps the start it
    // came with.
    if (st != I.touchStart.end()) {
        e.xStart = st->second.x;
        e.yStart = st->second.y;
    }
    Node* f = focus(e.id);
    if (f) {
        // A dialog opened while the finger was down: the control under it only hears it end.
        Node* modal = this->modal();
        bool shut = modal && !isUnder(f, modal);
        TouchEvent ev = e;
        // Only the copy for this node is changed. `e` keeps its real phase, so the clean-up at the
        // end still goes by what the finger did.
        if (shut) ev.phase = Phase::Cancelled;
        TouchListener fn = f->onTouch;
        if (fn) fn(*f, ev);
        // From the next event on the finger has no focus and is looked up afresh, within the
        // modal.
        if (shut) I.focus.erase(e.id);
    } else {
        std::vector<Node*> hits;
        Node* modal = this->modal();
        Node* root = modal ? modal : stage_.get();
        if (!modal || modal->onStage()) collectHits(I, root, parentAffine(*root), {e.x, e.y}, hits);
        for (Node* n : hits) {
            // The list was made before the first listener ran, and that one may have removed nodes
            // further down or taken their listeners away.
            if (n->removed() || !n->onTouch) continue;
            TouchListener fn = n->onTouch; // the listener may replace itself
            // True means the touch is taken and goes no further; false passes it to the next node
            // behind.
            if (fn(*n, e)) break;
        }
    }
    if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) {
        I.focus.erase(e.id);
        I.touchStart.erase(e.id);
    }
    if (--I.depth == 0 && !I.stepping) I.flush();
}

namespace {

// Back to front: a group comes before its children, which are drawn over it.
void collectTouchables(const Engine::Impl& I, Node* n, std::optional<Bounds> window, bool clipped,
                       std::vector<Node*>& out) {
    if (!n->visible || n->removed() || I.isFading(n)) return;
    // Nodes without a name are left out, even if they listen, because callers look them up by
    // name.
    if (n->onTouch && !n->name.empty()) {
        bool inside = true;
        if (window && clipped) {
            Bounds b = n->contentBounds();
            // Strict comparisons: a node that only touches the edge of the window has nothing
            // showing and does not count as inside.
            inside = b.xMax > window->xMin && b.xMin < window->xMax && b.yMax > window->yMin &&
                     b.yMin < window->yMax;
        }
        if (inside) out.push_back(n);
    }
    if (n->kind() != NodeKind::Group) return;
    Group* g = static_cast<Group*>(n);
    if (g->clip) {
        Bounds b = contentAffine(*g).mapBox(*g->clip);
        // Nested clips narrow each other: a child has to show in the part that all the groups
        // above it leave open.
        window = window ? intersect(*window, b) : b;
    }
    for (Node* c : g->children())
        collectTouchables(I, c, window, clipped, out);
}

} // namespace

std::vector<Node*> Engine::touchables() const {
    std::vector<Node*> out;
    collectTouchables(*impl_, stage_.get(), std::nullopt, true, out);
    return out;
}

Node* Engine::findTouchable(const std::string& name) const {
    auto all = touchables();
    // The list runs back to front, so searching from the end gives the frontmost of several
    // objects with one name.
    for (size_t i = all.size(); i-- > 0;)
        if (all[i]->name == name) return all[i];
    return nullptr;
}

Node* Engine::findNamed(const std::string& name) const {
    std::vector<Node*> all;
    // Passing false keeps what a clip hides, such as a row scrolled out of its list. The rest of
    // the rules hold: an object with no touch listener, or one that is not visible, is not found.
    collectTouchables(*impl_, stage_.get(), std::nullopt, false, all);
    for (size_t i = all.size(); i-- > 0;)
        if (all[i]->name == name) return all[i];
    return nullptr;
}

bool Engine::shown(const Node& n) const {
    if (!n.onStage()) return false;
    for (const Node* a = &n; a; a = a->parent())
        if (impl_->isFading(a)) return false;
    for (const Node* a = n.parent(); a; a = a->parent()) {
        if (a->kind() != NodeKind::Group || !static_cast<const Group*>(a)->clip) continue;
        auto w = static_cast<const Group*>(a)->contentClip();
        Bounds b = n.contentBounds();
        // Decided at the nearest ancestor with a clip; those further up are not asked here.
        return b.xMax > w->xMin && b.xMin < w->xMax && b.yMax > w->yMin && b.yMin < w->yMax;
    }
    return true;
}

// ---- scenes ---------------------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneFactory f) {
    factories_[name] = std::move(f);
}

void Engine::quieten(Impl& I, Node* n) {
    // Like nodeRemoved(), but without marking the nodes removed, so a scene that fades out can
    // still be drawn while nothing on it moves or listens to a finger.
    I.dropTweensOf(n);
    if (n->kind() == NodeKind::Sprite) static_cast<Sprite*>(n)->halt();
    for (auto it = I.focus.begin(); it != I.focus.end();)
        it = it->second == n ? I.focus.erase(it) : std::next(it);
    if (n->kind() == NodeKind::Group)
        for (Node* c : static_cast<Group*>(n)->children())
            quieten(I, c);
}

void Engine::gotoScene(const std::string& name, const std::string& effect) {
    Impl& I = *impl_;
    if (I.building) { // asked for by a scene while it is being built: once that is done
        // Only the last request made while building is kept; an earlier one is overwritten.
        I.pendingScene = std::make_pair(name, effect);
        return;
    }
    auto fit = factories_.find(name);
    if (fit == factories_.end()) {
        log("No scene named " + name);
        return;
    }
    bool fade = effect == "crossfade";
    if (!fade && effect != "none") log("Unknown scene transition " + effect + ", changing without one");

    // The old parts are set aside before the new scene is made, so whatever build() starts belongs
    // to the new owner and outlives the end of the old one.
    std::unique_ptr<Owner> oldOwner = std::move(I.sceneOwner);
    Group* oldView = I.sceneView;
    std::unique_ptr<Scene> old = std::move(scene_);

    I.building = true;
    I.sceneOwner = std::make_unique<Owner>();
    sceneName_ = name;
    lastTransition_ = fade ? "crossfade" : "none";
    Group* view = newGroup(*sceneLayer_);
    I.sceneView = view;
    std::unique_ptr<Scene> sc = fit->second ? fit->second() : nullptr;
    if (sc) {
        // View and owner have to be in place, and scene_ set, before build() runs, as it may use
        // all three through the engine.
        sc->view = view;
        sc->owner = *I.sceneOwner;
        scene_ = std::move(sc);
        scene_->build();
    } else {
        // The change still goes through: the new name and an empty view stay, and the old scene
        // leaves as usual.
        log("Scene " + name + " could not be made");
    }
    I.building = false;

    // Called once the new scene stands, but before the old owner ends, so the old scene's timers
    // and transitions still exist at this point.
    if (old) old->destroyed();
    // Whatever the old scene left running goes with it, unrun.
    if (oldOwner) oldOwner->end();
    I.dropOrphans();
    // A dialog left open in the old view must not go on holding back touches meant for the new
    // scene.
    if (oldView)
        modals_.erase(std::remove_if(modals_.begin(), modals_.end(),
                                     [&](const NodeRef& r) { return !r.get() || isUnder(r.get(), oldView); }),
                      modals_.end());
    if (oldView && !oldView->removed()) {
        // Also stops a fade-in that was still running on this view, so a fade-out starts from the
        // alpha it has reached, not from 1.
        quieten(I, oldView);
        if (fade) {
            // From here on isFading() keeps this view out of touches and searches, although it is
            // still drawn.
            I.fading.push_back(oldView);
            Tween out;
            out.alpha = 0;
            out.time = int(kCrossfadeMs);
            out.onComplete = [](Node& n) { n.remove(); };
            // Not bound to a scene, so another change of scene during the fade does not drop it
            // and leave the view on stage.
            to(*oldView, std::move(out), false);
        } else {
            oldView->remove();
        }
    }
    if (fade && view && !view->removed()) {
        // Set after build(), so an alpha the scene gave its own view is lost in a crossfade.
        view->alpha = 0;
        Tween in;
        in.alpha = 1;
        in.time = int(kCrossfadeMs);
        to(*view, std::move(in), false);
    }
    // Deleted once no callback of it can be on the stack.
    if (old) I.deadScenes.push_back(std::move(old));

    if (I.pendingScene) {
        auto next = *I.pendingScene;
        // Emptied before the call, which would otherwise find the same request again at its own
        // end.
        I.pendingScene.reset();
        gotoScene(next.first, next.second);
    }
}

// ---- drawing --------------------------------------------------------------------------------

void Engine::setCanvas(std::unique_ptr<Canvas> c) {
    Impl& I = *impl_;
    // The old canvas is gone before the new one takes its place, so the two are not held here at
    // once.
    I.canvas.reset();
    I.canvas = std::move(c);
    // Set only here. The offscreen canvas that render() makes for itself leaves it false, so
    // headless runs still decode nothing ahead.
    I.windowCanvas = I.canvas != nullptr;
}

Canvas* Engine::canvas() const {
    return impl_->canvas.get();
}

void Engine::invalidateFrame() {
    // signature() does not return 0, so the next comparison is bound to find a change.
    lastSignature_ = 0;
    if (impl_->canvas) impl_->canvas->invalidate();
}

void Engine::render() {
    Impl& I = *impl_;
    // Made on the first drawing, so a headless run that draws nothing pays nothing for it.
    if (!I.canvas && cfg_.headless) I.canvas = drawing_->offscreen(cfg_.displayW, cfg_.displayH);
    if (!I.canvas) return;
    I.canvas->draw(*stage_, contentWidth(), contentH_);
    texSwitches_ = I.canvas->lastSwitches();
    // Pictures that something keeps (a rider's sheet whose riders have left, a hidden panel's art)
    // but that were not drawn for some ten seconds give back their GPU copy; their files give the
    // pixels back when they show again, decoded ahead when a node for them is made.
    constexpr int kSweepFrames = 30;
    constexpr unsigned kIdleFrames = 300;
    // Counts drawings, not steps of the clock. The sweep also drops the entries of pictures that
    // no longer exist.
    if (++I.framesSinceSweep >= kSweepFrames) {
        I.framesSinceSweep = 0;
        for (auto it = I.textures.begin(); it != I.textures.end();)
            if (auto t = it->second.lock()) {
                drawing_->releaseIdle(*t, kIdleFrames);
                ++it;
            } else {
                it = I.textures.erase(it);
            }
    }
}

namespace {

// A hash of the values that decide what a frame shows.
struct Signature : WordHash {
    using WordHash::add;
    void add(const std::string& s) {
        // The length goes in first, so that "ab" then "c" does not hash like "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }

    // Must take in whatever the drawing depends on. A field left out here does not cause a redraw
    // when it changes; it shows only when something else changes or at the regular redraw.
    void node(const Node& n) {
        // A hidden subtree adds one fixed value and is not walked, so changes inside it cost no
        // redraw.
        if (!n.visible || n.removed() || n.alpha <= 0) {
            add(uint8_t(0));
            return;
        }
        add(&n);
        add(n.x), add(n.y), add(n.xScale), add(n.yScale), add(n.rotation), add(n.alpha);
        add(n.anchorX), add(n.anchorY);
        add(n.tint);
        switch (n.kind()) {
        case NodeKind::Group: {
            const auto& g = static_cast<const Group&>(n);
            add(g.clip.has_value());
            if (g.clip) add(g.clip->xMin), add(g.clip->yMin), add(g.clip->xMax), add(g.clip->yMax);
            add(g.numChildren());
            for (const Node* c : g.children())
                node(*c);
            break;
        }
        case NodeKind::Image: {
            const auto& im = static_cast<const Image&>(n);
            // The pointer stands for the picture; its pixels are not looked at.
            add(im.texture.get());
            add(im.width()), add(im.height());
            break;
        }
        case NodeKind::Sprite: {
            const auto& sp = static_cast<const Sprite&>(n);
            add(&sp.sheet());
            add(sp.sheetFrame());
            add(sp.width()), add(sp.height());
            break;
        }
        case NodeKind::Text: {
            const auto& t = static_cast<const Text&>(n);
            add(t.text()), add(t.font()), add(t.fontSize()), add(t.wrapWidth()), add(t.align);
            add(t.color);
            break;
        }
        case NodeKind::Rect: {
            const auto& r = static_cast<const RectShape&>(n);
            add(r.width()), add(r.height()), add(r.fill), add(r.gradient), add(r.fill2);
            add(r.strokeWidth), add(r.stroke), add(r.cornerRadius);
            break;
        }
        case NodeKind::Line: {
            const auto& l = static_cast<const Line&>(n);
            add(l.color), add(l.strokeWidth), add(l.points.size());
            if (!l.points.empty()) bytes(l.points.data(), l.points.size() * sizeof(Vec2));
            break;
        }
        }
    }
};

// A frame is drawn at least this often even when nothing moved, so a window whose contents the
// system lost shows again soon.
constexpr uint64_t kRedrawEveryFrames = 15;

} // namespace

uint64_t Engine::signature() const {
    Signature sig;
    sig.node(*stage_);
    if (const Canvas* c = canvas()) {
        int w = 0, h = 0;
        // The output size counts too, so a resized window is drawn again although nothing on stage
        // has moved.
        c->outputSize(w, h);
        sig.add(w), sig.add(h);
    }
    return sig.h == 0 ? 1 : sig.h; // 0 marks "draw the next frame"
}

bool Engine::frameChanged() {
    // Hashing the whole tree is wasted work while everything moves. After kBusyFrames changed
    // frames in a row, the next kBusyFrames are drawn without comparing.
    if (trustLeft_ > 0) {
        // The last of them takes the signature, so the frame after is compared with a true one.
        if (--trustLeft_ == 0) lastSignature_ = signature();
        lastDrawFrame_ = frames_;
        return true;
    }
    const uint64_t sig = signature();
    // Drawn last at frame 100 and unchanged since, the stage is drawn again at frame 115.
    const bool changed = sig != lastSignature_ || frames_ >= lastDrawFrame_ + kRedrawEveryFrames;
    if (changed) {
        lastSignature_ = sig;
        lastDrawFrame_ = frames_;
    }
    // The run is not reset by the trusted frames, so if the first comparison after them shows a
    // change, the next trusted stretch begins at once. One unchanged frame starts the count over.
    changedRun_ = changed ? changedRun_ + 1 : 0;
    if (changedRun_ >= kBusyFrames) trustLeft_ = kBusyFrames;
    return changed;
}

bool Engine::capture(const std::string& file) {
    render();
    // False when there is no canvas to draw on, or when the file cannot be saved.
    return impl_->canvas && impl_->canvas->savePNG(file);
}

// ---- log ------------------------------------------------------------------------------------

void Engine::log(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    // At 2000 lines the oldest 1000 go in one cut, so the list is not shifted for every new line.
    if (log_.size() >= kLogKeep) log_.erase(log_.begin(), log_.begin() + kLogKeep / 2);
    log_.push_back(line);
}

} // namespace hl
