// Draws the display tree with an SDL renderer. Every node's transform is composed down the tree and
// mapped to output pixels (content stretched in both directions), so pictures drawn at their pixel
// size take the renderer's unscaled copy; shapes go through SDL_RenderGeometry.
#include "platform/sdl/renderer.h"

#include "platform/core/affine.h"
#include "platform/core/engine.h"
#include "platform/core/fnv.h"
#include "platform/core/services.h"
#include "platform/core/text_cache.h"
#include "platform/core/word_hash.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_drawing.h"
#include "platform/sdl/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hl {

namespace {

constexpr float kPi = 3.14159265358979f;

// A point through the engine's map, as SDL takes it.
SDL_FPoint at(const Affine& m, float x, float y) {
    const Vec2 p = m.apply(x, y);
    return {p.x, p.y};
}

Uint8 toByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

SDL_Color toSdl(Color c, float alpha) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alpha)};
}

Color mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

// ---- the renderer -------------------------------------------------------------------------------

// One drawing call of a frame. A frame is first listed, then drawn; the list is kept (as hashes and
// boxes) so the next frame on an output that keeps its pixels redraws only what changed.
struct DrawItem {
    enum Kind : uint8_t { Copy, CopyEx, Geometry, Fill };
    Kind kind = Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Texture* tex = nullptr;
    SDL_Rect src{0, 0, 0, 0};
    SDL_FRect dst{0, 0, 0, 0};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255}; // the texture's colour and alpha mods, or the fill colour
    int v0 = 0, vn = 0, i0 = 0, in = 0;  // geometry: ranges of the frame's vertices and indices
    SDL_Rect clip{0, 0, 0, 0};
    SDL_Rect bounds{0, 0, 0, 0}; // every output pixel it can touch
    uint64_t hash = 0;           // of everything that decides those pixels
    uint64_t place = 0;          // the same without the source rectangle
    uint64_t content = 0;        // which pixels its texture holds (a new upload, a new value)
    // A sprite's upright copy: its frame (0-based) and where its sheet's frames differ.
    int frame = -1;
    std::shared_ptr<const FrameDiffs> diffs;
};

struct DrawMark {
    uint64_t hash = 0, place = 0;
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_FRect dst{0, 0, 0, 0};
    int frame = -1;
    std::shared_ptr<const FrameDiffs> diffs;
};

// Scaled copies kept from one frame to the next for SDL's software renderer, which draws a scaled copy
// in parts by scaling all of it first (see Replay::scaledThenCut): a background or a rider standing
// still in a damaged area is then scaled once, not in every frame that touches it.
class ScaledCopies {
  public:
    struct Key {
        uint64_t content = 0;
        SDL_Texture* tex = nullptr;
        SDL_Rect src{0, 0, 0, 0};
        int w = 0, h = 0;
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        bool operator==(const Key& o) const {
            return content == o.content && tex == o.tex && src.x == o.src.x && src.y == o.src.y &&
                   src.w == o.src.w && src.h == o.src.h && w == o.w && h == o.h && mode == o.mode;
        }
    };
    ~ScaledCopies() { clear(); }
    // The scaled picture made for the key in this or an earlier frame, or null.
    SDL_Texture* find(const Key& k) {
        auto it = map_.find(hashOf(k));
        if (it == map_.end() || !(it->second.key == k)) return nullptr;
        it->second.used = frame_;
        return it->second.tex;
    }
    // A texture of w x h pixels that a dropped picture left, to be painted over whole; null when
    // there is none. (Riders' frames come in a few sizes: reusing one saves clearing a new one.)
    SDL_Texture* spare(int w, int h) {
        for (size_t i = 0; i < spares_.size(); ++i)
            if (spares_[i].w == w && spares_[i].h == h) {
                SDL_Texture* t = spares_[i].tex;
                spareBytes_ -= spares_[i].bytes;
                spares_.erase(spares_.begin() + long(i));
                return t;
            }
        return nullptr;
    }
    // Keeps a picture scaled for the key (it now owns it).
    void keep(const Key& k, SDL_Texture* t) {
        Entry& e = map_[hashOf(k)];
        if (e.tex) {
            bytes_ -= e.bytes;
            SDL_DestroyTexture(e.tex);
        }
        e = {k, t, size_t(k.w) * size_t(k.h) * 4, frame_};
        bytes_ += e.bytes;
    }
    // At the end of a frame: what was not drawn for a while goes, and the least recently drawn while
    // there is more than the budget; the last few textures to go are kept as spares.
    void endFrame() {
        for (auto it = map_.begin(); it != map_.end();)
            if (frame_ - it->second.used > kKeepFrames)
                it = drop(it);
            else
                ++it;
        while (bytes_ > kBudget && !map_.empty()) {
            auto oldest = map_.begin();
            for (auto it = map_.begin(); it != map_.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            drop(oldest);
        }
        ++frame_;
    }
    void clear() {
        for (auto& [h, e] : map_)
            SDL_DestroyTexture(e.tex);
        for (const Spare& sp : spares_)
            SDL_DestroyTexture(sp.tex);
        map_.clear();
        spares_.clear();
        bytes_ = spareBytes_ = 0;
    }
    // Riders standing in the queues and the floors behind them come back frame after frame; past
    // some 2 MB more kept gains little and costs resident memory.
    static constexpr unsigned kKeepFrames = 90; // three seconds
    static constexpr size_t kBudget = 2u << 20;

  private:
    struct Entry {
        Key key;
        SDL_Texture* tex = nullptr;
        size_t bytes = 0;
        unsigned used = 0;
    };
    struct Spare {
        SDL_Texture* tex;
        int w, h;
        size_t bytes;
    };
    std::unordered_map<uint64_t, Entry> map_;
    std::vector<Spare> spares_; // oldest first
    size_t bytes_ = 0, spareBytes_ = 0;
    static constexpr size_t kSpareBudget = 256u << 10;
    unsigned frame_ = 0;

    static uint64_t hashOf(const Key& k) {
        Fnv1a h;
        h.add(k.content), h.add(k.tex), h.add(k.src.x), h.add(k.src.y), h.add(k.src.w), h.add(k.src.h);
        h.add(k.w), h.add(k.h), h.add(int(k.mode));
        return h.h;
    }
    std::unordered_map<uint64_t, Entry>::iterator drop(std::unordered_map<uint64_t, Entry>::iterator it) {
        const Entry& e = it->second;
        bytes_ -= e.bytes;
        spares_.push_back({e.tex, e.key.w, e.key.h, e.bytes});
        spareBytes_ += e.bytes;
        size_t gone = 0;
        for (; spareBytes_ > kSpareBudget && gone < spares_.size(); ++gone) {
            spareBytes_ -= spares_[gone].bytes;
            SDL_DestroyTexture(spares_[gone].tex);
        }
        spares_.erase(spares_.begin(), spares_.begin() + long(gone));
        return map_.erase(it);
    }
};

// What finding a frame's changed boxes works in, kept so that a frame allocates nothing for it.
struct ChangeScratch {
    struct Changed {
        SDL_Rect box;
        bool inNew; // `at` counts in the new list, else in the old
        size_t at;
    };
    struct Cover {
        size_t i, j;
        SDL_Rect box;
    };
    std::vector<Changed> changed;
    std::vector<Cover> covers;
    std::vector<std::pair<uint64_t, size_t>> inA, inB;
    std::vector<SDL_Rect> merged;
};

struct Renderer::State {
    ScaledCopies scaled;
    std::unique_ptr<TextureCache> textures;       // what is made on the renderer; goes before it does
    Fonts* fonts = nullptr;                       // the drawing object's
    std::unordered_map<SDL_Texture*, bool> exact; // per texture: every copy of it drawn pixel for pixel
    bool exactSampling = true;
    bool pieces = true;
    ChangeScratch change;
    std::vector<SDL_Rect> walkCovers; // the walk's stacks (see Walk::group)
    std::vector<size_t> walkHidden;
    std::string textKey;
    std::vector<SDL_FPoint> outer, inner;
    std::vector<DrawItem> items;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::vector<DrawMark> last; // the items of the frame the output shows
    std::vector<SDL_Rect> damage;
    int lastW = 0, lastH = 0;
    bool preserved = false, whole = true;
};

Renderer::Renderer(SDL_Renderer* r, Fonts* fonts) : r_(r), st_(std::make_unique<State>()) {
    st_->textures = std::make_unique<TextureCache>(r);
    st_->fonts = fonts ? fonts : &fontsOf(sdlDrawing());
}

TextureCache& Renderer::textures() {
    return *st_->textures;
}

Fonts& Renderer::fonts() {
    return *st_->fonts;
}

Renderer::~Renderer() {
    st_->scaled.clear(); // its textures belong to r_
    // The pictures' textures on r_ go with this canvas, before r_ does.
    st_->textures.reset();
    if (owned_ && r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<Renderer> Renderer::offscreen(int w, int h, Fonts* fonts) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        SDL_Log("Couldn't make an offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_Log("Couldn't make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer(r, fonts));
    out->surface_ = s;
    out->owned_ = true;
    return out;
}

std::unique_ptr<Renderer> Renderer::onWindow(SDL_Renderer* r, Fonts* fonts) {
    if (!r) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(r, fonts));
}

void Renderer::attach(Engine& eng, SDL_Renderer* r) {
    eng.setCanvas(onWindow(r, &fontsOf(eng.drawing())));
}

Renderer* Renderer::of(const Engine& eng) {
    return dynamic_cast<Renderer*>(eng.canvas());
}

SDL_Renderer* Renderer::sdlOf(const Engine& eng) {
    Renderer* r = of(eng);
    return r ? r->sdl() : nullptr;
}

void Renderer::outputSize(int& w, int& h) const {
    w = h = 0;
    if (r_) SDL_GetRendererOutputSize(r_, &w, &h);
}

void Renderer::present() {
    if (r_) SDL_RenderPresent(r_);
}

namespace {

// The picture goes to a fresh file beside `file` and is renamed to it: a link planted at that
// name is replaced, never written through.
bool savePngBeside(SDL_Surface* s, const std::string& file) {
    return writeFileBeside(file, [s](std::FILE* fp) {
        SDL_RWops* rw = SDL_RWFromFP(fp, SDL_FALSE);
        return rw && IMG_SavePNG_RW(s, rw, 1) == 0;
    });
}

} // namespace

bool Renderer::savePNG(const std::string& file) {
    if (!r_) return false;
    if (surface_) return savePngBeside(surface_, file);
    // A window: read the frame back before it is presented.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              savePngBeside(s, file);
    SDL_FreeSurface(s);
    return ok;
}

namespace {

struct Hash : WordHash {
    using WordHash::add;
    // Whole, as their fields have no padding between them: fewer steps than field by field.
    void add(const SDL_Rect& r) { bytes(&r, sizeof r); }
    void add(const SDL_FRect& r) { bytes(&r, sizeof r); }
    void add(const SDL_Color& c) { bytes(&c, sizeof c); }
};

// Walks the tree and lists what a frame draws, in order.
struct Walk {
    Renderer::State& st;
    float ppp;       // pixels per point used to rasterise texts
    SDL_Rect output; // the output's pixels
    Walk(Renderer::State& s, float pixelsPerPoint, SDL_Rect out) : st(s), ppp(pixelsPerPoint), output(out) {}
    SDL_Rect clip{0, 0, 0, 0};
    bool clipped = false;
    // Set while a sprite is being listed.
    int spriteFrame = -1;
    std::shared_ptr<const FrameDiffs> spriteDiffs;

    static SDL_Rect pixelBox(float l, float t, float r, float b) {
        SDL_Rect box{int(std::floor(l)), int(std::floor(t)), 0, 0};
        box.w = int(std::ceil(r)) - box.x;
        box.h = int(std::ceil(b)) - box.y;
        return box;
    }

    // Finishes an item covering (l, t)-(r, b): nothing outside the clip or the output counts, and an
    // item of which nothing shows is left out. `content` tells which pixels its texture holds; `shown`,
    // when given, is where within its box it can change a pixel at all.
    void push(DrawItem& it, float l, float t, float r, float b, uint64_t content,
              const SDL_FRect* shown = nullptr) {
        SDL_Rect in;
        const SDL_Rect box = pixelBox(l, t, r, b);
        if (!SDL_IntersectRect(&box, &output, &in)) return;
        if (clipped && !SDL_IntersectRect(&in, &clip, &in)) return;
        it.clipped = clipped;
        it.content = content;
        it.clip = clipped ? clip : output;
        it.bounds = in;
        Hash h;
        h.add(it.kind), h.add(it.blend), h.add(it.tex), h.add(content), h.add(it.dst);
        h.add(it.angle), h.add(it.flip), h.add(it.color), h.add(it.clip), h.add(it.bounds);
        it.place = h.h;
        if (shown) {
            const SDL_Rect s = pixelBox(shown->x, shown->y, shown->x + shown->w, shown->y + shown->h);
            if (!SDL_IntersectRect(&s, &in, &it.bounds)) return;
        }
        h.add(it.src), h.add(it.bounds);
        if (it.kind == DrawItem::Copy && spriteDiffs) {
            it.frame = spriteFrame;
            it.diffs = spriteDiffs;
        }
        if (it.kind == DrawItem::Geometry) {
            h.bytes(st.verts.data() + it.v0, size_t(it.vn) * sizeof(SDL_Vertex));
            h.bytes(st.indices.data() + it.i0, size_t(it.in) * sizeof(int));
        }
        it.hash = h.h;
        st.items.push_back(std::move(it));
    }

    // Geometry from the vertices and indices added since v0, i0 (indices counted from v0).
    void pushGeometry(DrawItem& it, size_t v0, size_t i0, uint64_t content) {
        if (st.indices.size() == i0) {
            st.verts.resize(v0);
            return;
        }
        it.kind = DrawItem::Geometry;
        it.v0 = int(v0);
        it.vn = int(st.verts.size() - v0);
        it.i0 = int(i0);
        it.in = int(st.indices.size() - i0);
        for (size_t k = i0; k < st.indices.size(); ++k)
            st.indices[k] -= int(v0); // counted from the item's first vertex
        float l = st.verts[v0].position.x, t = st.verts[v0].position.y, r = l, b = t;
        for (size_t k = v0; k < st.verts.size(); ++k) {
            const SDL_FPoint& p = st.verts[k].position;
            l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
        }
        const size_t before = st.items.size();
        push(it, l - 1, t - 1, r + 1, b + 1, content);
        if (st.items.size() == before) {
            st.verts.resize(v0);
            st.indices.resize(i0);
        }
    }

    // Draws src of texture t over the local box (x0, y0, w, h) under m. `shown`, when its size is
    // known (w >= 0), is the box of src's pixels (counted from src's corner) that are not wholly
    // transparent.
    void drawTexture(SDL_Texture* t, uint64_t content, const SDL_Rect& src, float x0, float y0, float w,
                     float h, const Affine& m, Color mod, float alpha, bool opaque = false,
                     const SDL_Rect* shown = nullptr) {
        if (!t || w <= 0 || h <= 0) return;
        float a = std::clamp(mod.a * alpha, 0.f, 1.f);
        if (a <= 0) return;
        DrawItem it;
        it.tex = t;
        it.src = src;
        it.blend = opaque && toByte(a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        it.color = {toByte(mod.r), toByte(mod.g), toByte(mod.b), toByte(a)};

        const float lenX = std::hypot(m.a, m.b), lenY = std::hypot(m.c, m.d);
        const float dot = m.a * m.c + m.b * m.d;
        if (lenX <= 0 || lenY <= 0) return;
        if (std::fabs(dot) > 1e-4f * lenX * lenY) {
            drawTexturedQuad(it, content, x0, y0, w, h, m);
            return;
        }
        const float det = m.a * m.d - m.b * m.c;
        const float pw = w * lenX, ph = h * lenY;
        SDL_FPoint c = at(m, x0 + w / 2, y0 + h / 2);
        if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
            // Upright: snap the edges to pixels, so tiles meet and same-size copies stay unscaled.
            float l = std::round(c.x - pw / 2), tp = std::round(c.y - ph / 2);
            float rr = std::round(c.x + pw / 2), bt = std::round(c.y + ph / 2);
            if (rr <= l || bt <= tp) return;
            it.kind = DrawItem::Copy;
            it.dst = {l, tp, rr - l, bt - tp};
            if (shown && shown->w >= 0 && it.blend == SDL_BLENDMODE_BLEND && src.w > 0 && src.h > 0) {
                // A blended copy leaves a pixel as it was where the picture is wholly transparent,
                // but bilinear filtering reaches half a scaled source pixel and half an output pixel
                // past each source pixel (and a little for rounding).
                if (shown->w == 0 || shown->h == 0) return;
                const float sx = (rr - l) / float(src.w), sy = (bt - tp) / float(src.h);
                const float pad = 0.5f * std::max(sx, sy) + 0.5f + 0.05f;
                const SDL_FRect box{l + shown->x * sx - pad, tp + shown->y * sy - pad,
                                    shown->w * sx + 2 * pad, shown->h * sy + 2 * pad};
                push(it, l, tp, rr, bt, content, &box);
                return;
            }
            push(it, l, tp, rr, bt, content);
            return;
        }
        it.kind = DrawItem::CopyEx;
        it.angle = std::atan2(m.b, m.a) * 180.0 / kPi;
        it.flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        it.dst = {c.x - pw / 2, c.y - ph / 2, pw, ph};
        SDL_FPoint q[4] = {at(m, x0, y0), at(m, x0 + w, y0), at(m, x0 + w, y0 + h), at(m, x0, y0 + h)};
        float l = q[0].x, tp = q[0].y, rr = l, bt = tp;
        for (const auto& p : q)
            l = std::min(l, p.x), tp = std::min(tp, p.y), rr = std::max(rr, p.x), bt = std::max(bt, p.y);
        push(it, l - 1, tp - 1, rr + 1, bt + 1, content);
    }

    // A sheared transform (rotation under a non-uniform stretch): two textured triangles.
    void drawTexturedQuad(DrawItem& it, uint64_t content, float x0, float y0, float w, float h,
                          const Affine& m) {
        int tw = 0, th = 0;
        SDL_QueryTexture(it.tex, nullptr, nullptr, &tw, &th);
        if (tw <= 0 || th <= 0) return;
        const SDL_Rect& src = it.src;
        float u0 = float(src.x) / tw, v0 = float(src.y) / th;
        float u1 = float(src.x + src.w) / tw, v1 = float(src.y + src.h) / th;
        // Geometry ignores the texture's mods: the tint and opacity ride on the vertices.
        const SDL_Color col = it.color;
        const size_t vb = st.verts.size(), ib = st.indices.size();
        st.verts.push_back({at(m, x0, y0), col, {u0, v0}});
        st.verts.push_back({at(m, x0 + w, y0), col, {u1, v0}});
        st.verts.push_back({at(m, x0 + w, y0 + h), col, {u1, v1}});
        st.verts.push_back({at(m, x0, y0 + h), col, {u0, v1}});
        for (int k : {0, 1, 2, 0, 2, 3})
            st.indices.push_back(int(vb) + k);
        pushGeometry(it, vb, ib, content);
    }

    // Corner points of a rounded rectangle, clockwise from the top-left arc; `seg` segments a corner.
    static void roundedOutline(std::vector<SDL_FPoint>& out, float x0, float y0, float w, float h, float rad,
                               int seg) {
        out.clear();
        rad = std::clamp(rad, 0.f, std::min(w, h) / 2);
        const float cx[4] = {x0 + rad, x0 + w - rad, x0 + w - rad, x0 + rad};
        const float cy[4] = {y0 + rad, y0 + rad, y0 + h - rad, y0 + h - rad};
        for (int k = 0; k < 4; ++k) {
            float start = kPi + k * kPi / 2; // top-left arc starts pointing left
            for (int i = 0; i <= seg; ++i) {
                float ang = start + (kPi / 2) * (seg ? float(i) / seg : 0.f);
                out.push_back({cx[k] + rad * std::cos(ang), cy[k] + rad * std::sin(ang)});
            }
        }
    }

    void fill(const SDL_FRect& fr, SDL_Color c, SDL_BlendMode blend) {
        DrawItem it;
        it.kind = DrawItem::Fill;
        it.blend = blend;
        it.color = c;
        it.dst = fr;
        push(it, fr.x, fr.y, fr.x + fr.w, fr.y + fr.h, 0);
    }

    // An upright vertical gradient as one solid band per colour step: the software renderer fills
    // rows at memory speed, where a shaded triangle pair costs it a frame's worth of time.
    void gradientBands(float l, float t, float rr, float b, SDL_Color c0, SDL_Color c1) {
        const int rows = int(b - t);
        if (rows <= 0 || rr <= l) return;
        int steps = std::max({std::abs(c1.r - c0.r), std::abs(c1.g - c0.g), std::abs(c1.b - c0.b),
                              std::abs(c1.a - c0.a)}) +
                    1;
        steps = std::clamp(steps, 1, rows);
        const bool opaque = c0.a == 255 && c1.a == 255;
        for (int i = 0; i < steps; ++i) {
            const int y0 = rows * i / steps, y1 = rows * (i + 1) / steps;
            const float k = (i + 0.5f) / float(steps);
            auto mix = [k](Uint8 a, Uint8 z) { return Uint8(std::lround(a + (z - a) * k)); };
            fill({l, t + float(y0), rr - l, float(y1 - y0)},
                 {mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b), mix(c0.a, c1.a)},
                 opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
    }

    void drawRect(const RectShape& n, const Affine& m, float alpha) {
        const float w = n.width(), h = n.height();
        if (w <= 0 || h <= 0) return;
        const float x0 = -n.anchorX * w, y0 = -n.anchorY * h;
        const Color top = mul(n.fill, n.tint), bottom = mul(n.gradient ? n.fill2 : n.fill, n.tint);
        const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        const float rad = std::clamp(n.cornerRadius, 0.f, std::min(w, h) / 2);
        const float sw = n.strokeWidth > 0 ? n.strokeWidth : 0;
        const int seg = rad + sw / 2 > 0 ? std::clamp(int((rad + sw / 2) * scale / 2), 3, 16) : 0;

        if (top.a * alpha > 0 || bottom.a * alpha > 0) {
            const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
            if (rad == 0 && n.gradient && upright) {
                SDL_FPoint p0 = at(m, x0, y0), p1 = at(m, x0 + w, y0 + h);
                gradientBands(std::round(p0.x), std::round(p0.y), std::round(p1.x), std::round(p1.y),
                              toSdl(top, alpha), toSdl(bottom, alpha));
            } else if (rad == 0 && !n.gradient && upright) {
                SDL_FPoint p0 = at(m, x0, y0), p1 = at(m, x0 + w, y0 + h);
                SDL_FRect fr{std::round(p0.x), std::round(p0.y), std::round(p1.x) - std::round(p0.x),
                             std::round(p1.y) - std::round(p0.y)};
                SDL_Color c = toSdl(top, alpha);
                if (fr.w > 0 && fr.h > 0)
                    fill(fr, c, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND); // a plain fill
            } else {
                roundedOutline(st.outer, x0, y0, w, h, rad, rad > 0 ? seg : 0);
                auto& v = st.verts;
                auto& idx = st.indices;
                const size_t vb = v.size(), ib = idx.size();
                auto colourAt = [&](float y) {
                    float t = std::clamp((y - y0) / h, 0.f, 1.f);
                    Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                            top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
                    return toSdl(c, alpha);
                };
                const int base = int(vb);
                if (rad == 0) {
                    // Four corners: two triangles, colours straight from the gradient's ends.
                    for (int i = 0; i < 4; ++i) {
                        const auto& p = st.outer[size_t(i)];
                        v.push_back({at(m, p.x, p.y), colourAt(p.y), {0, 0}});
                    }
                    for (int k : {0, 1, 2, 0, 2, 3})
                        idx.push_back(base + k);
                } else {
                    v.push_back({at(m, x0 + w / 2, y0 + h / 2), colourAt(y0 + h / 2), {0, 0}});
                    for (const auto& p : st.outer)
                        v.push_back({at(m, p.x, p.y), colourAt(p.y), {0, 0}});
                    const int n = int(st.outer.size());
                    for (int i = 0; i < n; ++i) {
                        idx.push_back(base);
                        idx.push_back(base + 1 + i);
                        idx.push_back(base + 1 + (i + 1) % n);
                    }
                }
                DrawItem it;
                pushGeometry(it, vb, ib, 0);
            }
        }
        if (sw > 0 && n.stroke.a * alpha > 0) {
            // The stroke straddles the edge, half outside and half inside.
            roundedOutline(st.outer, x0 - sw / 2, y0 - sw / 2, w + sw, h + sw, rad > 0 ? rad + sw / 2 : 0,
                           seg);
            roundedOutline(st.inner, x0 + sw / 2, y0 + sw / 2, std::max(0.f, w - sw), std::max(0.f, h - sw),
                           std::max(0.f, rad - sw / 2), seg);
            SDL_Color c = toSdl(mul(n.stroke, n.tint), alpha);
            auto& v = st.verts;
            auto& idx = st.indices;
            const size_t vb = v.size(), ib = idx.size();
            const int base = int(vb);
            const int cnt = int(std::min(st.outer.size(), st.inner.size()));
            for (int i = 0; i < cnt; ++i) {
                v.push_back({at(m, st.outer[i].x, st.outer[i].y), c, {0, 0}});
                v.push_back({at(m, st.inner[i].x, st.inner[i].y), c, {0, 0}});
            }
            for (int i = 0; i < cnt; ++i) {
                int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % cnt), i1 = o1 + 1;
                for (int k : {o0, o1, i1, o0, i1, i0})
                    idx.push_back(base + k);
            }
            DrawItem it;
            pushGeometry(it, vb, ib, 0);
        }
    }

    void drawLine(const Line& n, const Affine& m, float alpha) {
        if (n.points.size() < 2 || n.strokeWidth <= 0) return;
        SDL_Color c = toSdl(mul(n.color, n.tint), alpha);
        if (c.a == 0) return;
        auto& v = st.verts;
        auto& idx = st.indices;
        const size_t vb = v.size(), ib = idx.size();
        const float half = n.strokeWidth / 2;
        for (size_t i = 0; i + 1 < n.points.size(); ++i) {
            Vec2 p = n.points[i], q = n.points[i + 1];
            float dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
            if (len <= 0) continue;
            float nx = -dy / len * half, ny = dx / len * half;
            int base = int(v.size());
            v.push_back({at(m, p.x + nx, p.y + ny), c, {0, 0}});
            v.push_back({at(m, q.x + nx, q.y + ny), c, {0, 0}});
            v.push_back({at(m, q.x - nx, q.y - ny), c, {0, 0}});
            v.push_back({at(m, p.x - nx, p.y - ny), c, {0, 0}});
            for (int k : {0, 1, 2, 0, 2, 3})
                idx.push_back(base + k);
        }
        DrawItem it;
        pushGeometry(it, vb, ib, 0);
    }

    // The text's rasterised texture, rebuilt when its content or the output's scale changed.
    const Text::Cache* textCache(const Text& n) {
        // The numbers as their bytes (formatting them cost more than the rest of the walk of a
        // text), and built in place: a frame of unchanged texts allocates nothing.
        struct {
            float size, wrap;
            int align;
            float ppp;
        } num{n.fontSize(), n.wrapWidth(), int(n.align), ppp};
        static_assert(sizeof num == 16);
        std::string& key = st.textKey;
        key.assign(n.font()).push_back('\x1f');
        key.append(reinterpret_cast<const char*>(&num), sizeof num).append(n.text());
        if (!n.cache()) n.setCache(std::make_unique<Text::Cache>());
        Text::Cache* cache = n.cache();
        // Its pixels live only in the renderer that drew it last: another one rasterises again.
        const bool usable = cache->tex && (cache->tex->owner == st.textures.get() || cache->tex->surface);
        if (cache->key == key && (usable || n.text().empty())) return cache;
        cache->key = key;
        cache->tex.reset();
        cache->w = cache->h = 0;
        if (SDL_Surface* s =
                st.fonts->rasterise(n.text(), n.font(), n.fontSize(), n.wrapWidth(), n.align, ppp)) {
            auto tex = std::make_shared<Texture>();
            tex->w = s->w;
            tex->h = s->h;
            tex->surface = s;
            tex->keepPixels = false;
            cache->tex = std::move(tex);
            cache->w = s->w / ppp;
            cache->h = s->h / ppp;
        }
        return cache;
    }

    // The texture listed last: a picture drawn next goes into the same atlas page when it can.
    SDL_Texture* lastTexture() const {
        for (auto it = st.items.rbegin(); it != st.items.rend(); ++it)
            if (it->tex) return it->tex;
        return nullptr;
    }

    void drawText(const Text& n, const Affine& m, float alpha) {
        if (n.text().empty()) return;
        const Text::Cache* cache = textCache(n);
        if (!cache || !cache->tex) return;
        SDL_Texture* t = cache->tex->forRenderer(*st.textures, lastTexture());
        SDL_Rect src{cache->tex->ox, cache->tex->oy, cache->tex->w, cache->tex->h};
        drawTexture(t, cache->tex->serial, src, -n.anchorX * cache->w, -n.anchorY * cache->h, cache->w,
                    cache->h, m, mul(n.color, n.tint), alpha);
    }

    void drawImage(const Image& n, const Affine& m, float alpha) {
        if (!n.texture) return;
        SDL_Texture* t = n.texture->forRenderer(*st.textures, lastTexture());
        SDL_Rect src{n.texture->ox, n.texture->oy, n.texture->w, n.texture->h};
        const float w = n.width(), h = n.height();
        drawTexture(t, n.texture->serial, src, -n.anchorX * w, -n.anchorY * h, w, h, m, n.tint, alpha,
                    n.texture->opaque, &n.texture->shown);
    }

    void drawSprite(const Sprite& n, const Affine& m, float alpha) {
        const ImageSheet& sh = n.sheet();
        if (!sh.texture || sh.frameW <= 0 || sh.frameH <= 0) return;
        Texture& tx = *sh.texture;
        const int f = std::max(0, n.sheetFrame() - 1), cols = std::max(1, sh.columns);
        std::shared_ptr<const FrameDiffs> diffs = tx.frameDiffs;
        if (!diffs || diffs->frameW != sh.frameW || diffs->frameH != sh.frameH || diffs->columns != cols) {
            diffs = nullptr;
            // Only while the pixels are at hand: before the first upload, not by decoding again.
            if (tx.surface || !tx.tex) {
                const int frames =
                    sh.numFrames > 0 ? sh.numFrames : cols * std::max(1, tx.h / std::max(1, sh.frameH));
                tx.frameDiffs = diffs = FrameDiffs::compute(tx.pixels(), sh.frameW, sh.frameH, cols, frames);
            }
        }
        SDL_Texture* t = tx.forRenderer(*st.textures, lastTexture());
        SDL_Rect src{tx.ox + (f % cols) * sh.frameW, tx.oy + (f / cols) * sh.frameH, sh.frameW, sh.frameH};
        const float w = n.width(), h = n.height();
        spriteFrame = f;
        spriteDiffs = std::move(diffs);
        const SDL_Rect* shown =
            spriteDiffs && int(spriteDiffs->shown.size()) > f ? &spriteDiffs->shown[size_t(f)] : nullptr;
        drawTexture(t, tx.serial, src, -n.anchorX * w, -n.anchorY * h, w, h, m, n.tint, alpha, tx.opaque,
                    shown);
        spriteFrame = -1;
        spriteDiffs.reset();
    }

    void group(const Group& g, const Affine& parent, float parentAlpha, bool isRoot, SDL_Renderer* r) {
        const Affine m = isRoot ? parent : parent * placement(g);
        const float alpha = parentAlpha * g.alpha;
        const bool hadClip = clipped;
        const SDL_Rect oldClip = clip;
        if (g.clip) {
            const Bounds* cb = &*g.clip;
            SDL_FPoint pts[4] = {at(m, cb->xMin, cb->yMin), at(m, cb->xMax, cb->yMin),
                                 at(m, cb->xMax, cb->yMax), at(m, cb->xMin, cb->yMax)};
            float l = pts[0].x, t = pts[0].y, rr = pts[0].x, b = pts[0].y;
            for (auto& p : pts) {
                l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
            }
            SDL_Rect rc{int(std::lround(l)), int(std::lround(t)), 0, 0};
            rc.w = std::max(0, int(std::lround(rr)) - rc.x);
            rc.h = std::max(0, int(std::lround(b)) - rc.y);
            if (hadClip) {
                SDL_Rect both;
                if (!SDL_IntersectRect(&rc, &oldClip, &both)) both = {rc.x, rc.y, 0, 0};
                rc = both;
            }
            if (rc.w <= 0 || rc.h <= 0) return; // nothing of it can show
            clip = rc;
            clipped = true;
        }
        const auto& kids = g.children();
        // Pictures wholly under an opaque picture drawn after them in the same group are left out:
        // nothing of them could show, so neither their pixels nor a GPU copy are needed for them.
        // Looking from the top down, only pictures that will be drawn are asked whether they cover.
        // Both lists are stacks shared by the groups being walked, so a frame allocates nothing.
        std::vector<SDL_Rect>& covers = st.walkCovers;
        std::vector<size_t>& hidden = st.walkHidden; // from the top down, past hiddenFrom
        const size_t coversFrom = covers.size(), hiddenFrom = hidden.size();
        for (size_t i = kids.size(); kids.size() > 1 && i-- > 0;) {
            if (covers.size() > coversFrom &&
                covered(*kids[i], m, covers.data() + coversFrom, covers.data() + covers.size())) {
                hidden.push_back(i);
                continue;
            }
            SDL_Rect box;
            if (i > 0 && coverBox(*kids[i], m, alpha, box)) covers.push_back(box);
        }
        covers.resize(coversFrom);
        for (size_t i = 0; i < kids.size(); ++i) {
            if (hidden.size() > hiddenFrom && hidden.back() == i) {
                hidden.pop_back();
                continue;
            }
            node(*kids[i], m, alpha, r);
        }
        clipped = hadClip;
        clip = oldClip;
    }

    // The picture a node shows, for images and sprites.
    static Texture* pictureOf(const Node& n) {
        if (n.kind() == NodeKind::Image) return static_cast<const Image&>(n).texture.get();
        if (n.kind() == NodeKind::Sprite) {
            const ImageSheet& sh = static_cast<const Sprite&>(n).sheet();
            return sh.frameW > 0 && sh.frameH > 0 ? sh.texture.get() : nullptr;
        }
        return nullptr;
    }

    // The output pixels an image or sprite can touch (as drawTexture places it); false when none.
    static bool pictureBox(const Node& n, const Affine& m, SDL_Rect& box) {
        const float w = n.width(), h = n.height();
        if (w <= 0 || h <= 0) return false;
        const float x0 = -n.anchorX * w, y0 = -n.anchorY * h;
        if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
            const SDL_FPoint c = at(m, x0 + w / 2, y0 + h / 2);
            const float pw = w * m.a, ph = h * m.d;
            const float l = std::round(c.x - pw / 2), t = std::round(c.y - ph / 2);
            box = {int(l), int(t), int(std::round(c.x + pw / 2) - l), int(std::round(c.y + ph / 2) - t)};
        } else {
            SDL_FPoint q[4] = {at(m, x0, y0), at(m, x0 + w, y0), at(m, x0 + w, y0 + h), at(m, x0, y0 + h)};
            float l = q[0].x, t = q[0].y, rr = l, b = t;
            for (const auto& p : q)
                l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
            box = {int(std::floor(l)) - 1, int(std::floor(t)) - 1, 0, 0};
            box.w = int(std::ceil(rr)) + 1 - box.x;
            box.h = int(std::ceil(b)) + 1 - box.y;
        }
        return box.w > 0 && box.h > 0;
    }

    // The box an opaque picture paints over whole: drawn upright, at full opacity, without blending.
    // Its pixels are decoded now if they never were, since it is about to be drawn.
    static bool coverBox(const Node& n, const Affine& parent, float parentAlpha, SDL_Rect& box) {
        if (!n.visible || n.removed()) return false;
        Texture* tx = pictureOf(n);
        if (!tx || toByte(std::clamp(n.tint.a * parentAlpha * n.alpha, 0.f, 1.f)) != 255) return false;
        const Affine m = parent * placement(n);
        if (!(m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) || !pictureBox(n, m, box)) return false;
        if (!tx->opaque && !tx->tex) tx->pixels();
        return tx->opaque;
    }

    // Whether a picture lies inside one of the covers drawn after it; one left out for a while frees
    // what it holds.
    static bool covered(const Node& n, const Affine& parent, const SDL_Rect* from, const SDL_Rect* to) {
        Texture* tx = pictureOf(n);
        SDL_Rect box;
        if (!tx || !n.visible || n.removed() || !pictureBox(n, parent * placement(n), box)) return false;
        for (const SDL_Rect* c = from; c != to; ++c)
            if (const SDL_Rect& o = *c;
                o.x <= box.x && o.y <= box.y && o.x + o.w >= box.x + box.w && o.y + o.h >= box.y + box.h) {
                tx->releaseIdle(kIdleFrames);
                return true;
            }
        return false;
    }
    static constexpr unsigned kIdleFrames = 60;

    void node(const Node& n, const Affine& parent, float parentAlpha, SDL_Renderer* r) {
        if (!n.visible || n.removed()) return;
        const float alpha = parentAlpha * n.alpha;
        if (alpha <= 0) return;
        if (n.kind() == NodeKind::Group) {
            group(static_cast<const Group&>(n), parent, parentAlpha, false, r);
            return;
        }
        const Affine m = parent * placement(n);
        switch (n.kind()) {
        case NodeKind::Image:
            drawImage(static_cast<const Image&>(n), m, alpha);
            break;
        case NodeKind::Sprite:
            drawSprite(static_cast<const Sprite&>(n), m, alpha);
            break;
        case NodeKind::Text:
            drawText(static_cast<const Text&>(n), m, alpha);
            break;
        case NodeKind::Rect:
            drawRect(static_cast<const RectShape&>(n), m, alpha);
            break;
        case NodeKind::Line:
            drawLine(static_cast<const Line&>(n), m, alpha);
            break;
        case NodeKind::Group:
            break;
        }
    }
};

// Whether an item paints every pixel of its box: an opaque picture or fill drawn without blending.
bool occludes(const DrawItem& it) {
    return (it.kind == DrawItem::Copy || it.kind == DrawItem::Fill) && it.blend == SDL_BLENDMODE_NONE;
}

// Takes from box what o covers, where what is left is one rectangle; false when nothing is left.
bool trim(SDL_Rect& b, const SDL_Rect& o) {
    const int br = b.x + b.w, bb = b.y + b.h, orr = o.x + o.w, ob = o.y + o.h;
    if (o.x <= b.x && orr >= br) { // across its whole width
        if (o.y <= b.y && ob > b.y) {
            b.h = bb - std::min(bb, ob);
            b.y = std::min(bb, ob);
        } else if (o.y < bb && ob >= bb) {
            b.h = std::max(b.y, o.y) - b.y;
        }
    } else if (o.y <= b.y && ob >= bb) { // down its whole height
        if (o.x <= b.x && orr > b.x) {
            b.w = br - std::min(br, orr);
            b.x = std::min(br, orr);
        } else if (o.x < br && orr >= br) {
            b.w = std::max(b.x, o.x) - b.x;
        }
    }
    return b.w > 0 && b.h > 0;
}

// An upright copy at another size than its source.
bool scaledCopy(const DrawItem& it) {
    return it.kind == DrawItem::Copy && it.tex &&
           (int(std::lround(it.dst.w)) != it.src.w || int(std::lround(it.dst.h)) != it.src.h);
}

// Issues a frame's listed items to SDL. Mesa's software GL keeps some 64 KB for each change of
// texture (none counts as one), blend mode or clip, until it starts its next scene, so the order is
// chosen to change these as seldom as the picture allows.
struct Replay {
    Replay(SDL_Renderer* ren, const Renderer::State& s, ScaledCopies& scaled, const SDL_Rect& output,
           size_t& sw, size_t& ch, size_t budget, const std::function<void()>& finish)
        : r(ren), st(s), scaled(scaled), full(output), switches(sw), changes(ch), budget(budget),
          finish(finish) {
        // Only an output that keeps its pixels is ever painted in parts.
        SDL_RendererInfo info{};
        const bool known = SDL_GetRendererInfo(r, &info) == 0 && info.name;
        resamples = st.preserved && known && std::strcmp(info.name, "software") == 0 &&
                    (info.flags & SDL_RENDERER_TARGETTEXTURE);
        opengl = known && std::strcmp(info.name, "opengl") == 0;
        splits = st.pieces && (opengl || (known && std::strcmp(info.name, "software") == 0));
    }
    SDL_Renderer* r;
    const Renderer::State& st;
    ScaledCopies& scaled;
    const SDL_Rect full; // the whole output
    size_t& switches;
    size_t& changes; // of texture, blend mode or clip
    const size_t budget;
    const std::function<void()>& finish;
    // SDL's software renderer, given a clip through a scaled copy, scales the part it keeps afresh
    // from a source rectangle it derives itself, and so samples it otherwise than the whole copy.
    bool resamples = false;
    bool opengl = false;
    bool splits = false;               // pictures drawn in pieces around what covers them
    SDL_Rect drawnUnder{0, 0, -1, -1}; // the clip the last item was drawn under
    SDL_Texture* lastTex = nullptr;
    SDL_Rect cur{0, 0, -1, -1};
    // What the last item was drawn with.
    SDL_Texture* curTex = nullptr;
    SDL_BlendMode curBlend = SDL_BLENDMODE_INVALID;

    void setClip(const SDL_Rect& rc) {
        if (same(rc, cur)) return;
        cur = rc;
        SDL_RenderSetClipRect(r, &cur);
    }

    void item(const DrawItem& it, const SDL_Rect* part = nullptr) {
        if (it.tex && it.tex != lastTex) {
            ++switches;
            lastTex = it.tex;
        }
        if (it.tex != curTex || it.blend != curBlend || !same(cur, drawnUnder)) {
            ++changes;
            if (budget && finish && changes % budget == 0) finish();
        }
        drawnUnder = cur;
        curTex = it.tex;
        curBlend = it.blend;
        switch (it.kind) {
        case DrawItem::Copy:
        case DrawItem::CopyEx:
            SDL_SetTextureBlendMode(it.tex, it.blend);
            SDL_SetTextureColorMod(it.tex, it.color.r, it.color.g, it.color.b);
            SDL_SetTextureAlphaMod(it.tex, it.color.a);
            if (it.kind == DrawItem::Copy && !(resamples && scaledCopy(it)))
                SDL_RenderCopyF(r, it.tex, &it.src, &it.dst);
            else if (it.kind == DrawItem::Copy)
                scaledThenCut(it);
            else
                SDL_RenderCopyExF(r, it.tex, &it.src, &it.dst, it.angle, nullptr, it.flip);
            break;
        case DrawItem::Geometry:
            if (it.tex)
                SDL_SetTextureBlendMode(it.tex, it.blend);
            else
                SDL_SetRenderDrawBlendMode(r, it.blend);
            SDL_RenderGeometry(r, it.tex, st.verts.data() + it.v0, it.vn, st.indices.data() + it.i0, it.in);
            break;
        case DrawItem::Fill:
            SDL_SetRenderDrawBlendMode(r, it.blend);
            SDL_SetRenderDrawColor(r, it.color.r, it.color.g, it.color.b, it.color.a);
            if (part) {
                const SDL_FRect box{float(part->x), float(part->y), float(part->w), float(part->h)};
                SDL_RenderFillRectF(r, &box);
            } else {
                SDL_RenderFillRectF(r, &it.dst);
            }
            break;
        }
    }

    // As SDL does itself where a scaled copy crosses the output's edge: the whole copy scaled into a
    // picture of its own size, then that copied pixel for pixel under the clip, which cuts it exactly.
    // Always, not only under a clip that cuts it: the blend of a scaled and of a plain copy round
    // differently, and a part must come out as the whole.
    void scaledThenCut(const DrawItem& it) {
        const int w = int(std::lround(it.dst.w)), h = int(std::lround(it.dst.h));
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(it.tex, &mode);
        const ScaledCopies::Key key{it.content, it.tex, it.src, w, h, mode};
        SDL_Texture* tmp = scaled.find(key);
        if (!tmp) {
            tmp = scaled.spare(w, h);
            if (!tmp) tmp = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!tmp || SDL_SetRenderTarget(r, tmp) != 0) {
                if (tmp) SDL_DestroyTexture(tmp);
                SDL_RenderCopyF(r, it.tex, &it.src, &it.dst);
                return;
            }
            SDL_SetTextureBlendMode(it.tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(it.tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(it.tex, 255);
            const SDL_Rect all{0, 0, w, h};
            SDL_RenderCopy(r, it.tex, &it.src, &all);
            SDL_SetRenderTarget(r, nullptr); // back to the output, with its clip
            SDL_SetTextureScaleMode(tmp, mode);
            scaled.keep(key, tmp);
        }
        SDL_SetTextureBlendMode(tmp, it.blend);
        SDL_SetTextureColorMod(tmp, it.color.r, it.color.g, it.color.b);
        SDL_SetTextureAlphaMod(tmp, it.color.a);
        const SDL_Rect all{0, 0, w, h};
        const SDL_FRect at{std::round(it.dst.x), std::round(it.dst.y), float(w), float(h)};
        SDL_RenderCopyF(r, tmp, &all, &at);
    }

    // On OpenGL, a texture whose every copy in the frame is drawn pixel for pixel (same size, on whole
    // pixels) is sampled nearest: each pixel then reads its own texel, as bilinear filtering does at
    // texel centres, for a quarter of the reads (the filter is most of Mesa's software rasteriser's
    // work). One drawn scaled, turned or as triangles keeps the filter its textures are made with.
    // SDL sets a texture's filter at once, binding the texture behind its own cache of what is
    // bound: that happens before anything of the frame is queued, and binding the last one through
    // SDL afterwards puts the cache right.
    void chooseSampling(Renderer::State& s) {
        if (!opengl) return;
        s.exact.clear();
        for (const DrawItem& it : s.items) {
            if (!it.tex) continue;
            const bool exact = s.exactSampling && it.kind == DrawItem::Copy && it.dst.w == float(it.src.w) &&
                               it.dst.h == float(it.src.h) && it.dst.x == std::floor(it.dst.x) &&
                               it.dst.y == std::floor(it.dst.y);
            auto [at, fresh] = s.exact.try_emplace(it.tex, exact);
            if (!fresh) at->second = at->second && exact;
        }
        const char* q = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        const SDL_ScaleMode filtered = q && (std::strcmp(q, "0") == 0 || SDL_strcasecmp(q, "nearest") == 0)
                                           ? SDL_ScaleModeNearest
                                           : SDL_ScaleModeLinear;
        SDL_Texture* changed = nullptr;
        for (const auto& [t, exact] : s.exact) {
            const SDL_ScaleMode want = exact ? SDL_ScaleModeNearest : filtered;
            SDL_ScaleMode now = want;
            if (SDL_GetTextureScaleMode(t, &now) != 0 || now == want) continue;
            if (!changed) SDL_RenderFlush(r); // what is queued is drawn with the filters it was queued with
            SDL_SetTextureScaleMode(t, want);
            changed = t;
        }
        if (changed) SDL_GL_BindTexture(changed, nullptr, nullptr);
    }

    // Everything inside the areas, each on black. The areas do not overlap, so each pixel is
    // painted by its own area's items in their order, as if that area were drawn alone; the items of
    // all areas are issued in one pass, each into every area it touches. What a later opaque item
    // paints over is left out: each item's clip shrinks past the opaque items drawn after it, where
    // what is left stays a rectangle.
    void areas(const std::vector<SDL_Rect>& list) {
        todo.clear();
        setClip(full);
        for (const SDL_Rect& a : list)
            collect(a);
        std::stable_sort(todo.begin(), todo.end(),
                         [](const Pending& x, const Pending& y) { return x.at < y.at; });
        // Out of order where that changes no pixel: an item may go before the ones listed ahead of
        // it that it does not touch. Of the next kWindow items, those drawn with the state the last
        // one left go first; then, of those free to go, one whose texture and blend mode few of
        // the others share, so that the shared ones gather and go together.
        size_t head = 0;
        while (true) {
            while (head < todo.size() && todo[head].done)
                ++head;
            if (head == todo.size()) break;
            passed.clear();
            for (size_t q = head; q < todo.size() && passed.size() < kWindow; ++q) {
                if (todo[q].done) continue;
                if (drawnAsNow(todo[q]) && free(todo[q]))
                    draw(todo[q]);
                else
                    passed.push_back(todo[q].pixels);
            }
            while (head < todo.size() && todo[head].done)
                ++head;
            if (head == todo.size()) break;
            size_t pick = head, shared = SIZE_MAX;
            passed.clear();
            window.clear();
            for (size_t q = head; q < todo.size() && window.size() < kWindow; ++q)
                if (!todo[q].done) window.push_back(q);
            for (size_t q : window) {
                if (free(todo[q])) {
                    size_t n = 0;
                    for (size_t o : window)
                        n += sameState(todo[o], todo[q]);
                    if (n < shared) shared = n, pick = q;
                }
                passed.push_back(todo[q].pixels);
            }
            draw(todo[pick]);
        }
    }

  private:
    struct Pending {
        size_t at;
        SDL_Rect pixels; // the pixels it may change
        SDL_Rect clip;   // what it is drawn under
        bool done;
        bool part; // a fill painted as exactly its pixels
    };
    static constexpr size_t kWindow = 24;
    static constexpr size_t kMaxPieces = 6;
    std::vector<SDL_Rect> pieces;
    static constexpr int64_t kTrimWorth = 16384; // pixels
    std::vector<Pending> todo;
    std::vector<SDL_Rect> passed; // what the items looked at so far and left for later may change
    std::vector<size_t> window;

    // Whether it may go before everything passed over.
    bool free(const Pending& p) const {
        for (const SDL_Rect& o : passed)
            if (SDL_HasIntersection(&o, &p.pixels)) return false;
        return true;
    }

    bool sameState(const Pending& a, const Pending& b) const {
        const DrawItem &x = st.items[a.at], &y = st.items[b.at];
        return x.tex == y.tex && x.blend == y.blend;
    }

    static bool same(const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    static bool contains(const SDL_Rect& o, const SDL_Rect& b) {
        return b.x >= o.x && b.y >= o.y && b.x + b.w <= o.x + o.w && b.y + b.h <= o.y + o.h;
    }

    // The clip to draw it under. An item drawn whole, inside its area and its group's clip, needs
    // none of its own: the one set will do when it holds the item, else the whole output.
    SDL_Rect clipFor(const Pending& p) const {
        const DrawItem& it = st.items[p.at];
        if (it.clipped || !contains(p.clip, it.bounds)) return p.clip;
        return contains(cur, it.bounds) ? cur : full;
    }

    // Whether it would be drawn with the state the last item left.
    bool drawnAsNow(const Pending& p) const {
        const DrawItem& it = st.items[p.at];
        return it.tex == curTex && it.blend == curBlend && same(clipFor(p), cur);
    }

    void draw(Pending& p) {
        p.done = true;
        setClip(clipFor(p));
        item(st.items[p.at], p.part ? &p.pixels : nullptr);
    }

    // Paints the area black where anything of it shows, and lists what is to be drawn in it.
    void collect(const SDL_Rect& a) {
        covers.clear();
        for (size_t k = 0; k < st.items.size(); ++k) {
            SDL_Rect o;
            if (occludes(st.items[k]) && SDL_IntersectRect(&st.items[k].bounds, &a, &o))
                covers.push_back({k, o});
        }
        size_t first = 0; // the first cover drawn after the current item
        SDL_Rect c = a;
        if (visible(c, first)) {
            // Exactly its rectangle: under the clip that is set, whatever it is.
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            const SDL_FRect all{float(c.x), float(c.y), float(c.w), float(c.h)};
            SDL_RenderFillRectF(r, &all);
            curTex = nullptr;
            curBlend = SDL_BLENDMODE_NONE;
        }
        for (size_t k = 0; k < st.items.size(); ++k) {
            const DrawItem& it = st.items[k];
            if (!SDL_IntersectRect(&it.bounds, &a, &c)) continue;
            while (first < covers.size() && covers[first].at <= k)
                ++first;
            const SDL_Rect whole = c;
            if (!visible(c, first)) continue;
            // A fill on whole pixels is painted as the pieces of it that nothing opaque covers later:
            // the same pixels, with no clip of its own.
            if (it.kind == DrawItem::Fill && onWholePixels(it.dst) && cutAround(k, a, c, first)) {
                SDL_Rect clip = a;
                if (it.clipped && !SDL_IntersectRect(&it.clip, &a, &clip)) continue;
                for (const SDL_Rect& pc : pieces)
                    todo.push_back({k, pc, clip, false, true});
                continue;
            }
            // Trimmed, it paints fewer pixels but needs a clip of its own; what it would paint
            // more is painted over later anyway, so it is trimmed only where that saves many.
            if (int64_t(whole.w) * whole.h - int64_t(c.w) * c.h < kTrimWorth) c = whole;
            // Untrimmed, it is clipped as drawn (the area, its group's clip): items in a row then
            // share one clip, and the renderer sets it once for them.
            if (splits && (opengl || (it.kind == DrawItem::Copy && !scaledCopy(it))) &&
                inPieces(k, a, c, first))
                continue;
            SDL_Rect clip = c;
            if (same(c, whole) && !(it.clipped && !SDL_IntersectRect(&it.clip, &a, &clip)))
                clip = it.clipped ? clip : a;
            todo.push_back({k, c, clip, false, false});
        }
    }

    // On OpenGL a clip only leaves pixels out, and so it does for an unscaled copy on SDL's software
    // renderer (not for a scaled one, see `resamples`): such a picture may be drawn in pieces, each
    // under its own clip, around the opaque ones drawn over it later (where what is left is no rectangle),
    // with every pixel it shows painted once and as it is whole. Worth it only where that saves
    // many pixels; true when it is listed (or wholly covered) that way.
    bool inPieces(size_t k, const SDL_Rect& a, const SDL_Rect& c, size_t first) {
        if (!cutAround(k, a, c, first)) return false;
        int64_t left = 0;
        for (const SDL_Rect& pc : pieces)
            left += int64_t(pc.w) * pc.h;
        if (int64_t(c.w) * c.h - left < kTrimWorth) return false;
        for (const SDL_Rect& pc : pieces)
            todo.push_back({k, pc, pc, false, false});
        return true;
    }

    // The pieces of c (within the item's own clip) that no opaque item drawn after it covers;
    // false when they would be more than kMaxPieces.
    bool cutAround(size_t k, const SDL_Rect& a, const SDL_Rect& c, size_t first) {
        const DrawItem& it = st.items[k];
        pieces.assign(1, c);
        if (it.clipped) {
            SDL_Rect in;
            if (!SDL_IntersectRect(&it.clip, &a, &in) || !SDL_IntersectRect(&c, &in, &pieces[0]))
                pieces.clear();
        }
        for (size_t q = first; q < covers.size() && !pieces.empty(); ++q)
            if (!cutOut(covers[q].box)) return false;
        return true;
    }

    static bool onWholePixels(const SDL_FRect& f) {
        return f.x == std::floor(f.x) && f.y == std::floor(f.y) && f.w == std::floor(f.w) &&
               f.h == std::floor(f.h);
    }

    // Takes o out of the pieces, each split into at most four around it; false past kMaxPieces.
    bool cutOut(const SDL_Rect& o) {
        for (size_t i = 0; i < pieces.size();) {
            const SDL_Rect p = pieces[i];
            SDL_Rect x;
            if (!SDL_IntersectRect(&p, &o, &x)) {
                ++i;
                continue;
            }
            pieces.erase(pieces.begin() + long(i));
            const SDL_Rect around[4] = {{p.x, p.y, p.w, x.y - p.y},
                                        {p.x, x.y + x.h, p.w, p.y + p.h - x.y - x.h},
                                        {p.x, x.y, x.x - p.x, x.h},
                                        {x.x + x.w, x.y, p.x + p.w - x.x - x.w, x.h}};
            for (const SDL_Rect& q : around)
                if (q.w > 0 && q.h > 0) pieces.insert(pieces.begin() + long(i++), q);
            if (pieces.size() > kMaxPieces) return false;
        }
        return true;
    }

    struct Cover {
        size_t at;
        SDL_Rect box;
    };
    std::vector<Cover> covers;

    bool visible(SDL_Rect& c, size_t from) const {
        for (size_t k = from; k < covers.size(); ++k)
            if (!trim(c, covers[k].box)) return false;
        return true;
    }
};

int64_t areaOf(const SDL_Rect& r) {
    return int64_t(r.w) * int64_t(r.h);
}

// What a separate rectangle costs beyond its pixels (a clip change, a pass over the items, a copy to
// the window), in pixels.
constexpr int64_t kRectCost = 4096;
constexpr size_t kMaxRects = 24;

// The boxes of the items that differ between the last frame and this one. Items are matched in
// order (an insertion or removal shifts the rest, which still match), so a region none of the
// unmatched items touch is covered by the same items, in the same order, as before. A box hidden
// under an unchanged opaque item drawn after it, in both frames, changes nothing either.
void changedBoxes(const std::vector<DrawMark>& a, const std::vector<DrawItem>& b, ChangeScratch& sc,
                  std::vector<SDL_Rect>& out) {
    using Changed = ChangeScratch::Changed;
    using Cover = ChangeScratch::Cover;
    std::vector<Changed>& changed = sc.changed;
    std::vector<Cover>& covers = sc.covers; // matched occluders, in order
    changed.clear();
    covers.clear();
    // Each hash's positions in either list, sorted by hash and then position; made only when the
    // lists first part, which in most frames happens at a handful of items or not at all.
    bool indexed = false;
    auto index = [&] {
        sc.inA.resize(a.size());
        for (size_t k = 0; k < a.size(); ++k)
            sc.inA[k] = {a[k].hash, k};
        sc.inB.resize(b.size());
        for (size_t k = 0; k < b.size(); ++k)
            sc.inB[k] = {b[k].hash, k};
        std::sort(sc.inA.begin(), sc.inA.end());
        std::sort(sc.inB.begin(), sc.inB.end());
        indexed = true;
    };
    // How far past `at` the first position >= from of hash h is, or 0.
    auto nextAt = [](const std::vector<std::pair<uint64_t, size_t>>& in, uint64_t h, size_t from,
                     size_t at) -> size_t {
        auto p = std::lower_bound(in.begin(), in.end(), std::pair<uint64_t, size_t>{h, from});
        return p == in.end() || p->first != h ? 0 : p->second - at;
    };
    auto old = [&](size_t k) { changed.push_back({a[k].bounds, false, k}); };
    auto now = [&](size_t k) { changed.push_back({b[k].bounds, true, k}); };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].hash == b[j].hash) {
            if (occludes(b[j])) covers.push_back({i, j, b[j].bounds});
            ++i, ++j;
            continue;
        }
        // A sprite that only stepped to a neighbouring frame: just where the two frames differ.
        if (a[i].place == b[j].place && a[i].diffs && a[i].diffs == b[j].diffs) {
            if (const std::vector<SDL_Rect>* parts = b[j].diffs->between(a[i].frame, b[j].frame)) {
                const DrawItem& it = b[j];
                const float sx = it.dst.w / float(it.diffs->frameW), sy = it.dst.h / float(it.diffs->frameH);
                for (const SDL_Rect& p : *parts) {
                    // Filtering spreads a source pixel over its neighbours: a pixel more each side.
                    const int l = int(std::floor(it.dst.x + p.x * sx)) - 1;
                    const int t = int(std::floor(it.dst.y + p.y * sy)) - 1;
                    const int r = int(std::ceil(it.dst.x + (p.x + p.w) * sx)) + 1;
                    const int bt = int(std::ceil(it.dst.y + (p.y + p.h) * sy)) + 1;
                    // What either frame shows: a pixel the old one covered may be clear now.
                    SDL_Rect box{l, t, r - l, bt - t}, either, in;
                    SDL_UnionRect(&a[i].bounds, &it.bounds, &either);
                    if (SDL_IntersectRect(&box, &either, &in)) changed.push_back({in, true, j});
                }
                ++i, ++j;
                continue;
            }
        }
        // Where each list next shows the other's item: skip the fewer items to meet again.
        if (!indexed) index();
        const size_t da = nextAt(sc.inA, b[j].hash, i + 1, i), db = nextAt(sc.inB, a[i].hash, j + 1, j);
        if (da && (!db || da <= db)) {
            for (size_t k = 0; k < da; ++k)
                old(i + k);
            i += da;
        } else if (db) {
            for (size_t k = 0; k < db; ++k)
                now(j + k);
            j += db;
        } else {
            old(i++);
            now(j++);
        }
    }
    for (; i < a.size(); ++i)
        old(i);
    for (; j < b.size(); ++j)
        now(j);

    for (Changed& c : changed) {
        bool shows = true;
        for (const Cover& o : covers) {
            if ((c.inNew ? o.j : o.i) <= c.at) continue;
            if (!(shows = trim(c.box, o.box))) break;
        }
        if (shows) out.push_back(c.box);
    }
}

// Few rectangles covering the boxes, none overlapping another: neighbours are joined while that costs
// fewer pixels than a rectangle of its own would, then the cheapest joins until at most kMaxRects are
// left.
void mergeBoxes(std::vector<SDL_Rect>& v, std::vector<SDL_Rect>& out) {
    for (bool again = true; again;) {
        again = false;
        out.clear();
        for (const SDL_Rect& b : v) {
            bool joined = false;
            for (SDL_Rect& o : out) {
                SDL_Rect u;
                SDL_UnionRect(&o, &b, &u);
                if (areaOf(u) <= areaOf(o) + areaOf(b) + kRectCost) {
                    o = u;
                    joined = again = true;
                    break;
                }
            }
            if (!joined) out.push_back(b);
        }
        v.swap(out);
    }
    while (v.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&v[i], &v[j], &u);
                const int64_t extra = areaOf(u) - areaOf(v[i]) - areaOf(v[j]);
                if (extra < best) best = extra, bi = i, bj = j;
            }
        SDL_Rect u;
        SDL_UnionRect(&v[bi], &v[bj], &u);
        v[bi] = u;
        v.erase(v.begin() + long(bj));
    }
    // Any two that still overlap become one, so that each pixel belongs to one rectangle.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < v.size() && !again; ++i)
            for (size_t j = i + 1; j < v.size() && !again; ++j)
                if (SDL_HasIntersection(&v[i], &v[j])) {
                    SDL_Rect u;
                    SDL_UnionRect(&v[i], &v[j], &u);
                    v[i] = u;
                    v.erase(v.begin() + long(j));
                    again = true;
                }
    }
}

} // namespace

void Renderer::setPreserved(bool on) {
    st_->preserved = on;
    st_->whole = true;
}

void Renderer::setStateBudget(size_t changes, std::function<void()> finish) {
    budget_ = changes;
    finish_ = std::move(finish);
}

void Renderer::setExactSampling(bool on) {
    st_->exactSampling = on;
}

void Renderer::setPieces(bool on) {
    st_->pieces = on;
}

void Renderer::invalidate() {
    st_->whole = true;
}

void Renderer::setViewport(const SDL_Rect& view, SDL_Color bars) {
    const bool same = view.x == view_.x && view.y == view_.y && view.w == view_.w && view.h == view_.h &&
                      bars.r == bars_.r && bars.g == bars_.g && bars.b == bars_.b;
    view_ = view;
    bars_ = bars;
    if (!same) st_->whole = true;
}

const std::vector<SDL_Rect>& Renderer::damage() const {
    return st_->damage;
}

void Renderer::draw(Group& stage, float contentW, float contentH) {
    if (!r_) return;
    // Until told otherwise, fonts come from the asset root of the engine that owns the tree.
    if (!st_->fonts->assetRootSet()) st_->fonts->setAssetRoot(stage.engine().config().assetRoot);
    switches_ = 0;
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(r_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) return;
    const SDL_Rect all{0, 0, pw, ph};
    SDL_Rect view = all;
    if (view_.w > 0 && view_.h > 0 && !SDL_IntersectRect(&view_, &all, &view)) view = all;
    ppx_ = contentW > 0 ? view.w / contentW : 1;
    ppy_ = contentH > 0 ? view.h / contentH : 1;
    State& st = *st_;
    st.textures->countFrame();
    st.items.clear();
    st.verts.clear();
    st.indices.clear();

    Walk w(st, std::max(ppx_, ppy_), view);
    // The stage's own transform counts too (a shaken or faded stage).
    const Affine root = Affine{ppx_, 0, 0, ppy_, float(view.x), float(view.y)} * placement(stage);
    if (stage.visible) w.group(stage, root, 1, true, r_);

    st.damage.clear();
    if (!st.preserved || st.whole || pw != st.lastW || ph != st.lastH) {
        st.damage.push_back(all);
    } else {
        changedBoxes(st.last, st.items, st.change, st.damage);
        mergeBoxes(st.damage, st.change.merged);
        int64_t sum = 0;
        for (const SDL_Rect& d : st.damage)
            sum += areaOf(d);
        if (sum * 10 > areaOf(all) * 6) st.damage.assign(1, all); // most of it: one pass is cheaper
    }
    st.whole = false;
    st.lastW = pw;
    st.lastH = ph;

    changes_ = 0;
    Replay rp(r_, st, st.scaled, all, switches_, changes_, budget_, finish_);
    rp.chooseSampling(st);
    rp.areas(st.damage);
    st.scaled.endFrame();
    SDL_RenderSetClipRect(r_, nullptr);
    // The bars beside or above and below the content, whenever all of the output is painted.
    if ((view.w != pw || view.h != ph) && st.damage.size() == 1 && st.damage[0].w == pw &&
        st.damage[0].h == ph) {
        const SDL_FRect bars[4] = {
            {0, 0, float(pw), float(view.y)},
            {0, float(view.y + view.h), float(pw), float(ph - view.y - view.h)},
            {0, float(view.y), float(view.x), float(view.h)},
            {float(view.x + view.w), float(view.y), float(pw - view.x - view.w), float(view.h)}};
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, bars_.r, bars_.g, bars_.b, 255);
        for (const SDL_FRect& b : bars)
            if (b.w > 0 && b.h > 0) SDL_RenderFillRectF(r_, &b);
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);

    st.last.resize(st.items.size());
    for (size_t i = 0; i < st.items.size(); ++i) {
        const DrawItem& it = st.items[i];
        DrawMark& mk = st.last[i];
        mk.hash = it.hash;
        mk.place = it.place;
        mk.bounds = it.bounds;
        mk.dst = it.dst;
        mk.frame = it.frame;
        mk.diffs = it.diffs;
    }
}

} // namespace hl
