// The engine: one clock, the stage, timers, transitions, frame listeners, touch, scenes, textures.
//
// Sections: handles; timers; transitions; the engine (creation, time, touch, scenes, drawing).
//
// Everything runs on the main thread. step() advances the clock to a target time, running every
// timer, transition and sprite frame that falls due, in time order, one at a time; frames (per-frame
// listeners, then drawing) fall every 1000/30 ms. The SDL backend calls step() with real time, the
// headless backend with the driver's virtual time.
#pragma once

#include "platform/core/display.h"
#include "platform/core/drawing.h"
#include "platform/core/owner.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// ---- handles -------------------------------------------------------------------------------

// A handle that carries a generation: using one whose timer or transition is gone does nothing.
struct TimerId {
    uint32_t index = 0, generation = 0;
    explicit operator bool() const { return generation != 0; }
};
struct TransitionId {
    uint32_t index = 0, generation = 0;
    explicit operator bool() const { return generation != 0; }
};

// ---- transitions ---------------------------------------------------------------------------

// Target values of a transition; unset fields are left alone.
struct Tween {
    std::optional<float> x, y, xScale, yScale, rotation, alpha;
    int time = 500; // ms
    int delay = 0;  // ms before it starts
    std::function<void(Node&)> onComplete;
};

// ---- scenes --------------------------------------------------------------------------------

// A scene: built by its constructor, owns its display group. The engine deletes it after a change.
class Scene {
  public:
    virtual ~Scene() = default;
    Ref<Group> view; // set by the engine before build() runs
    // What the scene's deferred callbacks belong to (set with view); ends when the scene goes.
    OwnerRef owner;
    virtual void build() = 0;
    // Called just before the scene is removed (after the new one was built).
    virtual void destroyed() {}
    // Extra state for the driver's dump, under the scene's key ("day", "workshop", ...).
    virtual std::string dumpKey() const { return ""; }
    virtual void dump(nlohmann::json&) const {}
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// ---- the engine ----------------------------------------------------------------------------

struct EngineConfig {
    int displayW = 640, displayH = 1136; // emulated display, in pixels
    std::string assetRoot = "assets";
    bool headless = true;
    // What draws the tree; null: the platform's (platformBackend(headless).drawing).
    Drawing* drawing = nullptr;
};

class Engine {
  public:
    explicit Engine(EngineConfig cfg);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return cfg_; }

    // -- content area --
    // 320 wide; 480 high for pixel heights 960, 1024 and 2048 (the short screens), else 568.
    static float contentHeightFor(int pixelHeight);
    static bool shortScreen(int pixelHeight);
    float contentWidth() const { return 320; }
    float contentHeight() const { return contentH_; }
    // Points per pixel (0.5 on a 640-wide display); below 1 means high-resolution art.
    float contentScale() const;
    bool highRes() const { return contentScale() < 1; }
    // The file chosen for an art path by the display scale: "art/x.png" -> "art/x_2x.png" when the
    // display scale factor (pixels per point) is 2 or more and that file exists.
    std::string pickFile(const std::string& path) const;
    static std::string with2x(const std::string& path);

    // -- the stage --
    Group& stage() { return *stage_; }
    // The overlay above every scene (alerts, banners, adverts); never faded or removed by scenes.
    Group& overlay() { return *overlay_; }
    // The layer below the overlay that holds the scenes' groups.
    Group& sceneLayer() { return *sceneLayer_; }

    // -- creation (the object is added on top of parent) --
    Group* newGroup(Group& parent);
    // An image at its natural size in points (the _2x file, if chosen, counts at half its pixels).
    Image* newImageRectNoDimensions(Group& parent, const std::string& path);
    Image* newImageRect(Group& parent, const std::string& path, float w, float h);
    // A sheet: frames of frameW x frameH points in a grid of the file; loads the _2x file with doubled
    // frame sizes when highRes() (pass pick2x = false to force the base file). Its pointScale (0.5
    // for a _2x file) already sizes its sprites in points: they need no extra scaling.
    std::shared_ptr<ImageSheet> newImageSheet(const std::string& path, int frameW, int frameH, int numFrames,
                                              bool pick2x = true);
    Sprite* newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, std::vector<Sequence> seqs);
    // As above; with `ahead` false its sheet is not decoded until it is drawn (one of a stack whose
    // top hides the rest).
    Sprite* newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, std::vector<Sequence> seqs,
                      bool ahead);
    Text* newText(Group& parent, const std::string& text, const std::string& font, float size);
    RectShape* newRect(Group& parent, float w, float h);
    Line* newLine(Group& parent, std::vector<Vec2> pts);

    // -- textures --
    // Loaded once per path and shared; null when the file is missing (logged once).
    std::shared_ptr<Texture> texture(const std::string& path);
    // Pixel size of a texture.
    int textureW(const Texture& t) const { return drawing_->width(t); }
    int textureH(const Texture& t) const { return drawing_->height(t); }
    Drawing& drawing() const { return *drawing_; }
    size_t liveTextures() const;

    // -- time --
    double now() const { return now_; } // engine clock, ms
    // Run everything due up to time t (ms), frames included.
    void step(double t);
    // Speed of the engine clock against the caller's time (fast-forward); the caller scales.
    static constexpr double kFrameMs = 1000.0 / 30.0;
    uint64_t frameCount() const { return frames_; }

    // -- owners --
    // The owner of what is made now: the current scene (the one being built, during a change), or
    // the engine itself when there is none.
    OwnerRef currentOwner() const;
    // The engine's own owner: lives as long as the engine.
    OwnerRef engineOwner() const;

    // Timers: fires fn after delay ms, `count` times (0 = for ever), keeping its period. A timer,
    // transition or frame listener belongs to an owner and goes, never run again, when it goes.
    // Made while a scene is current it belongs to that scene; pass sceneBound = false for the
    // engine's own (alerts, banners, start-up), or name the owner.
    TimerId timer(int delayMs, std::function<void()> fn, int count = 1, bool sceneBound = true);
    TimerId timer(OwnerRef owner, int delayMs, std::function<void()> fn, int count = 1);
    void cancel(TimerId& id);
    void pause(TimerId id);
    void resume(TimerId id);
    bool active(TimerId id) const;
    // Remaining ms until the next firing (paused timers keep theirs).
    double remaining(TimerId id) const;

    // Transitions of a node's properties; linear.
    TransitionId to(Node& n, Tween tw, bool sceneBound = true);
    TransitionId to(OwnerRef owner, Node& n, Tween tw);
    void cancel(TransitionId& id);
    void cancelTransitions(Node& n);
    bool active(TransitionId id) const;

    // Per-frame listeners, called once per frame before drawing; return value is a handle.
    int addFrameListener(std::function<void(double nowMs)> fn, bool sceneBound = true);
    int addFrameListener(OwnerRef owner, std::function<void(double nowMs)> fn);
    void removeFrameListener(int handle);

    // -- touch --
    // Delivers a touch to the topmost visible object with a listener under the point, or to the
    // object holding the focus for that touch id.
    void touch(const TouchEvent& e);
    void setFocus(Node* n, int touchId = 0);
    Node* focus(int touchId = 0) const;
    // Topmost visible node with a listener at a content point.
    Node* hitTest(float x, float y) const;
    // Visible named touchables, back to front. Visible: on stage, not in a scene fading out, and
    // not clipped wholly out of a list's window.
    std::vector<Node*> touchables() const;
    Node* findTouchable(const std::string& name) const;
    // The topmost named touchable on stage, also when it is scrolled out of its list's window.
    Node* findNamed(const std::string& name) const;
    // Whether a touch could reach n at all (see touchables()).
    bool shown(const Node& n) const;
    // While a modal layer is up, touches outside its subtree are ignored (alerts). Layers stack:
    // the topmost one still on the tree takes the touches, and when it goes the one under it
    // takes them back, whichever order they close in.
    void pushModal(Node& n);
    void popModal(const Node& n);
    // Replaces the whole stack with n (none for null).
    void setModal(Node* n);
    Node* modal() const;

    // -- scenes --
    void registerScene(const std::string& name, SceneFactory f);
    // Builds the named scene; "crossfade" (400 ms) or "none". The old scene's group, and everything
    // bound to it (timers, transitions, frame listeners made while it was current), goes.
    void gotoScene(const std::string& name, const std::string& effect = "none");
    const std::string& sceneName() const { return sceneName_; }
    // The effect of the most recent scene change: "crossfade" or "none".
    const std::string& lastTransition() const { return lastTransition_; }
    Scene* scene() const { return scene_.get(); }
    bool hasScene(const std::string& name) const { return factories_.count(name) != 0; }

    // -- drawing --
    // Draws the stage onto the canvas (made on demand headless: offscreen). A window hands its
    // own, and hands nullptr before it closes (what the canvas made for itself goes with it).
    void setCanvas(std::unique_ptr<Canvas> c);
    Canvas* canvas() const;
    void render();
    // Whether the next frame would look different from the last one drawn (or the output changed,
    // or a while has passed): a window skips render and present when it would not. The clock, the
    // timers and the listeners run either way. A scene that changed in every one of the last
    // kBusyFrames frames is taken to change in the next kBusyFrames too, unhashed: at worst a few
    // frames alike are drawn (the drawing itself paints only what changed), and the whole tree is
    // not hashed in every frame of a busy scene.
    bool frameChanged();
    static constexpr uint32_t kBusyFrames = 8;
    // Forces the next frameChanged() to say yes (the window was exposed or resized).
    void invalidateFrame();
    // Starts decoding a picture about to be shown (in a window; headless runs decode when drawn).
    void decodeAhead(Texture* t);
    // Renders the current frame offscreen (headless) or reads the window, and writes a PNG.
    bool capture(const std::string& file);
    // Called every frame after the frame listeners; the backend presents.
    std::function<void()> onFrame;
    // Called around every step the engine runs (one timer or transition callback, one sprite
    // frame, one frame, one touch): the app writes the save once per step. runStep() makes a step
    // of anything else the game is handed (a reply, an alert's answer, a lifecycle event).
    std::function<void()> onStepBegin, onStepEnd;
    void runStep(const std::function<void()>& fn);

    // Statistics for the driver's dump and the soak run.
    size_t liveNodes() const { return liveNodes_; }
    size_t liveTimers() const;
    size_t liveTransitions() const;
    size_t textureSwitches() const { return texSwitches_; }

    // Diagnostic log lines (the platform's log); kept for the driver's dump.
    void log(const std::string& line);
    const std::vector<std::string>& logLines() const { return log_; }

    // The schedule, timers, transitions, listeners, scenes, textures and canvas: defined in
    // engine_impl.h, reached only by the engine and its display tree.
    struct Impl;

  private:
    // The display tree keeps the engine's books on its nodes and sprites.
    friend class Node;
    friend class Group;
    friend class Sprite;
    void nodeCreated() { ++liveNodes_; }
    void nodeDestroyed(Node* n);
    void nodeRemoved(Node* n);

    Impl& impl() { return *impl_; }
    // Stops everything running on an old scene's objects, which stay on screen while they fade.
    static void quieten(Impl& I, Node* n);

    EngineConfig cfg_;
    Drawing* drawing_;
    float contentH_ = 568;
    double now_ = 0;
    uint64_t frames_ = 0;
    size_t liveNodes_ = 0;
    size_t texSwitches_ = 0;
    uint64_t lastSignature_ = 0;
    uint64_t lastDrawFrame_ = 0;
    uint64_t signature() const; // of what the frame shows
    uint32_t changedRun_ = 0;   // frames in a row that frameChanged found changed
    uint32_t trustLeft_ = 0;    // frames still taken as changed without the signature
    std::unique_ptr<Group> stage_;
    Ref<Group> sceneLayer_;
    Ref<Group> overlay_;
    std::string sceneName_;
    std::string lastTransition_ = "none";
    std::unique_ptr<Scene> scene_;
    std::map<std::string, SceneFactory> factories_;
    std::vector<NodeRef> modals_; // bottom to top
    std::vector<std::string> log_;
    std::unique_ptr<Impl> impl_;
};

} // namespace hl
