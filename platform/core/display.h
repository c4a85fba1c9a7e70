// The display tree: groups, images, sprites, texts, rects and lines.
//
// Sections: colours and anchors; the node base; group; image; sheet and sprite; text; rect; line.
//
// A parent owns its children. remove() detaches an object at once (it is no longer drawn, touched
// or animated) and frees it at the end of the current engine step, so a pointer held by a callback
// that is running stays valid until that callback returns. Anything kept beyond the current call
// (a scene's member, a service's layer, a callback's capture) is a Ref: an index and a generation
// that resolve to null once the object is freed. Transitions and sprite animation bound to a
// removed object end silently.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace hl {

class Engine;
class Group;
struct Texture;

// ---- colours and anchors -------------------------------------------------------------------

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};
// 0..255 components, as art direction and most tables give them.
constexpr Color rgb(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

struct Vec2 {
    float x = 0, y = 0;
};

// Axis-aligned bounds in content points.
struct Bounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
};

// ---- touch ---------------------------------------------------------------------------------

enum class Phase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    Phase phase = Phase::Began;
    float x = 0, y = 0;           // content point
    float xStart = 0, yStart = 0; // where the touch began (the engine fills it in)
    int id = 0;                   // one id per finger
};

class Node;

// ---- references ----------------------------------------------------------------------------

namespace detail {
// The table of live display objects: a slot per object, its generation bumped when it is freed.
// One table for the process, so a Ref outlives any engine safely (it then resolves to null); all
// display objects live on the main thread.
struct NodeTable {
    struct Slot {
        Node* node = nullptr;
        uint32_t gen = 0;
    };
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty: an empty Ref
    std::vector<uint32_t> free;
};
inline NodeTable& nodeTable() {
    static NodeTable t;
    return t;
}
uint32_t nodeSlot(Node* n, uint32_t& generation);
void freeNodeSlot(uint32_t slot);
// Read on every use of a Ref: kept inline.
inline Node* resolveNode(uint32_t slot, uint32_t generation) {
    const NodeTable& t = nodeTable();
    if (slot >= t.slots.size()) return nullptr;
    const NodeTable::Slot& s = t.slots[slot];
    return s.gen == generation ? s.node : nullptr;
}
} // namespace detail

// A reference to a display object that never dangles: it resolves to the object while it lives
// and to null once it has been freed (removed, then the step ended). Copy it freely.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(T* n); // NOLINT: made from the pointer a creation call returns
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : slot_(o.slot_), gen_(o.gen_) {}

    // The object, or null when it is gone.
    T* get() const { return gen_ ? static_cast<T*>(detail::resolveNode(slot_, gen_)) : nullptr; }
    operator T*() const { return get(); } // NOLINT: reads as the pointer it stands for
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Live and still on the tree (not removed).
    bool live() const;
    void reset() { slot_ = gen_ = 0; }

  private:
    template <class U> friend class Ref;
    uint32_t slot_ = 0, gen_ = 0;
};

using NodeRef = Ref<Node>;

// Returns true when the touch was handled (it then goes no further down the stack).
using TouchListener = std::function<bool(Node& self, const TouchEvent& e)>;

// ---- the node base -------------------------------------------------------------------------

enum class NodeKind { Group, Image, Sprite, Text, Rect, Line };

class Node {
  public:
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeKind kind() const { return kind_; }

    // Transform and look. x, y place the anchor point in the parent's coordinates.
    float x = 0, y = 0;
    float anchorX = 0.5f, anchorY = 0.5f;
    float xScale = 1, yScale = 1;
    float rotation = 0; // degrees, clockwise
    float alpha = 1;
    bool visible = true;
    Color tint{1, 1, 1, 1}; // multiplies the fill (setFillColor on images and sprites)

    // A touchable's name, as the driver calls it ("button_play", "floor.3", "row:Parking").
    std::string name;
    // Touch listener; an object without one is never hit by a touch.
    TouchListener onTouch;

    Group* parent() const { return parent_; }
    Engine& engine() const { return *engine_; }
    bool removed() const { return removed_; }

    // Size in points before scaling (a group: the bounds of its children).
    virtual float width() const { return w_; }
    virtual float height() const { return h_; }
    void setSize(float w, float h) {
        w_ = w;
        h_ = h;
    }

    // Bounds on the content area, with every ancestor's transform applied.
    Bounds contentBounds() const;
    // Maps a content point into this object's local coordinates (origin at its top-left corner).
    Vec2 contentToLocal(float cx, float cy) const;
    // Whether this object and all its ancestors are visible and attached to the stage.
    bool onStage() const;

    // Stacking in the parent.
    void toFront();
    void toBack();
    // Detach now, free at the end of the engine step; removes the whole subtree.
    void remove();

    // Convenience for the anchor helpers.
    void setAnchor(float ax, float ay) {
        anchorX = ax;
        anchorY = ay;
    }
    void setFillColor(Color c) { tint = c; }
    void scale(float s) { xScale = yScale = s; }

    // The box this object covers in its own coordinates, before its transform (a group: its
    // children's; a line: its points').
    virtual Bounds localBounds() const { return {0, 0, w_, h_}; }
    // Maps a point of this object's own coordinates into its parent's.
    Vec2 localToParent(Vec2 p) const;
    // Maps a point of this object's own coordinates onto the content area.
    Vec2 localToContent(Vec2 p) const;

    // This object's slot in the reference table (Ref reads it).
    uint32_t refSlot() const { return slot_; }
    uint32_t refGeneration() const { return gen_; }

  protected:
    Node(Engine& e, NodeKind k);
    float w_ = 0, h_ = 0;

  private:
    friend class Group;
    friend class Engine;
    Engine* engine_;
    NodeKind kind_;
    uint32_t slot_ = 0, gen_ = 0;
    Group* parent_ = nullptr;
    bool removed_ = false;
    int tweens_ = 0; // transitions running on this object, so freeing it only searches when needed
};

template <class T> Ref<T>::Ref(T* n) {
    if (n) {
        slot_ = n->refSlot();
        gen_ = n->refGeneration();
    }
}

template <class T> bool Ref<T>::live() const {
    T* n = get();
    return n && !n->removed();
}

// The anchor helpers: one per anchor point.
namespace anchor {
inline void TopLeft(Node& n) {
    n.setAnchor(0, 0);
}
inline void TopCenter(Node& n) {
    n.setAnchor(0.5f, 0);
}
inline void TopRight(Node& n) {
    n.setAnchor(1, 0);
}
inline void CenterLeft(Node& n) {
    n.setAnchor(0, 0.5f);
}
inline void Center(Node& n) {
    n.setAnchor(0.5f, 0.5f);
}
inline void CenterRight(Node& n) {
    n.setAnchor(1, 0.5f);
}
inline void BottomLeft(Node& n) {
    n.setAnchor(0, 1);
}
inline void BottomCenter(Node& n) {
    n.setAnchor(0.5f, 1);
}
inline void BottomRight(Node& n) {
    n.setAnchor(1, 1);
}
} // namespace anchor

// ---- group ---------------------------------------------------------------------------------

// A group's origin is at its x, y; its anchor is ignored (children are placed from the origin).
class Group : public Node {
  public:
    explicit Group(Engine& e) : Node(e, NodeKind::Group) {}
    ~Group() override;

    float width() const override;
    float height() const override;
    Bounds localBounds() const override;

    // Children are drawn and touched only inside this box (the group's own coordinates).
    std::optional<Bounds> clip;
    // The clip window on the content area, narrowed by every clipping ancestor; none when no
    // ancestor (or this group) clips. The renderer clips the children to it.
    std::optional<Bounds> contentClip() const;

    const std::vector<Node*>& children() const { return order_; }
    size_t numChildren() const { return order_.size(); }

    // Takes ownership; appends on top, or inserts at index (0 = bottom).
    template <class T> T* add(std::unique_ptr<T> child) {
        return static_cast<T*>(adopt(std::move(child), -1));
    }
    template <class T> T* insert(int index, std::unique_ptr<T> child) {
        return static_cast<T*>(adopt(std::move(child), index));
    }
    // Moves an existing object (from any group) into this one, on top or at index.
    void insert(Node* child, int index = -1);
    int indexOf(const Node* child) const;

  private:
    friend class Node;
    friend class Engine;
    Node* adopt(std::unique_ptr<Node> child, int index);
    std::unique_ptr<Node> detach(Node* child);
    std::vector<Node*> order_;                 // back to front
    std::vector<std::unique_ptr<Node>> owned_; // same objects, ownership
};

// ---- image ---------------------------------------------------------------------------------

class Image : public Node {
  public:
    Image(Engine& e, std::shared_ptr<Texture> tex, float w, float h)
        : Node(e, NodeKind::Image), texture(std::move(tex)) {
        setSize(w, h);
    }
    std::shared_ptr<Texture> texture; // may be null: drawn as nothing
};

// ---- sheet and sprite ----------------------------------------------------------------------

// Frames of equal size laid out in a grid, read left to right, top to bottom.
struct ImageSheet {
    std::shared_ptr<Texture> texture;
    int frameW = 0, frameH = 0; // in the texture's pixels
    int numFrames = 0;
    int columns = 1;
    float pointScale = 1; // 0.5 for a _2x sheet shown at its base size
};

struct Sequence {
    std::string name;
    int start = 1, count = 1; // frames start .. start+count-1 (1-based), when frames is empty
    std::vector<int> frames;  // explicit frame list (1-based), overrides start/count
    int time = 0;             // ms for one forward pass; 0 = one frame per engine frame
    int loopCount = 0;        // 0 = for ever
    bool bounce = false;      // forward then backward (1 2 3 4 3 2 | 1 ...): a loop lasts
                              // (2 count - 2) frames of time / count each
};

enum class SpritePhase { Began, Next, Loop, Ended };
struct SpriteEvent {
    SpritePhase phase;
    std::string sequence;
    int frame; // 1-based index within the sequence
};

// A sprite is sized in points: a frame's pixels times the sheet's pointScale, so a _2x sheet's
// sprite already covers its base size at scale 1.
class Sprite : public Node {
  public:
    Sprite(Engine& e, std::shared_ptr<const ImageSheet> sheet, std::vector<Sequence> seqs);
    ~Sprite() override;

    void setSequence(const std::string& name); // stops; frame 1 of that sequence
    void play();
    void pause();
    void setFrame(int frame); // 1-based index within the current sequence
    bool isPlaying() const { return playing_; }
    const std::string& sequence() const { return seqs_[cur_].name; }
    int frame() const;      // 1-based index within the sequence
    int sheetFrame() const; // 1-based frame of the sheet now shown
    const ImageSheet& sheet() const { return *sheet_; }
    // Speeds the animation up (2) or down (0.5); read when the next frame is scheduled.
    float timeScale = 1;

    std::function<void(Sprite&, const SpriteEvent&)> onSprite;

    // When the next frame change is due while playing (engine clock, ms).
    double nextFrameAt() const;

  private:
    friend class Engine;
    // Runs every frame change due up to the clock time nowMs (the engine calls it when one is due).
    void advance(double nowMs);
    // Stops without an event (the object was removed, or its scene went).
    void halt();
    void emit(SpritePhase ph);
    int seqLength() const;  // frames in one pass of the play order (bounce: there and back)
    double frameMs() const; // how long one frame is shown
    void changed();         // tells the engine the schedule changed
    std::shared_ptr<const ImageSheet> sheet_;
    std::vector<Sequence> seqs_;
    size_t cur_ = 0;
    int frameIdx_ = 0; // position in the (possibly bounced) play order
    int loopsDone_ = 0;
    bool playing_ = false;
    bool ended_ = false;
    double frameStart_ = 0; // clock when the current frame started
    double pausedFor_ = 0;  // how long the current frame had been shown when paused
    uint32_t slot_ = 0;     // the engine's schedule slot for this sprite
};

// ---- text ----------------------------------------------------------------------------------

enum class Align { Left, Center, Right };

class Text : public Node {
  public:
    Text(Engine& e, std::string text, std::string font, float size);
    ~Text() override;
    void setText(std::string t);
    const std::string& text() const { return text_; }
    const std::string& font() const { return font_; }
    float fontSize() const { return size_; }
    void setFont(std::string font, float size);
    void setWrap(float widthPoints); // 0 = single line
    float wrapWidth() const { return wrap_; }
    Color color{1, 1, 1, 1};
    Align align = Align::Left;

    float width() const override;
    float height() const override;
    // Its measured box, so a text can be hit by a touch and laid out by its bounds.
    Bounds localBounds() const override { return {0, 0, width(), height()}; }

    // The engine's cache of the rasterised string (platform/core/text_cache.h); dropped when text,
    // font, size or wrap change, and made again by the renderer on the next draw.
    struct Cache;
    Cache* cache() const { return cache_.get(); }
    void setCache(std::unique_ptr<Cache> c) const;

  private:
    void invalidate();
    void measure() const;
    std::string text_, font_;
    float size_;
    float wrap_ = 0;
    mutable std::unique_ptr<Cache> cache_;
    mutable bool measured_ = false;
    mutable float mw_ = 0, mh_ = 0;
};

// ---- rect ----------------------------------------------------------------------------------

class RectShape : public Node {
  public:
    RectShape(Engine& e, float w, float h) : Node(e, NodeKind::Rect) { setSize(w, h); }
    Color fill{1, 1, 1, 1};
    bool gradient = false; // vertical: fill at the top, fill2 at the bottom
    Color fill2{1, 1, 1, 1};
    float strokeWidth = 0;
    Color stroke{0, 0, 0, 1};
    float cornerRadius = 0;
    void setGradient(Color top, Color bottom) {
        gradient = true;
        fill = top;
        fill2 = bottom;
    }
};

// ---- line ----------------------------------------------------------------------------------

// A polyline; points are relative to the line's x, y (its anchor is ignored).
class Line : public Node {
  public:
    Line(Engine& e, std::vector<Vec2> pts) : Node(e, NodeKind::Line), points(std::move(pts)) {}
    std::vector<Vec2> points;
    Bounds localBounds() const override;
    float width() const override { return localBounds().width(); }
    float height() const override { return localBounds().height(); }
    Color color{1, 1, 1, 1};
    float strokeWidth = 1;
};

} // namespace hl
