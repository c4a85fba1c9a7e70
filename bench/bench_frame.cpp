// The busiest day scene the game can show (10 floors, full queues and a full lift with both lists,
// walkers, storm rain, the alien ship and the kaiju), built directly with the engine and the game's
// art, drawn at 640 x 1136. Baselines in the same run: the same draw calls issued by a bare SDL
// loop, and that bare loop drawing every picture from one packed texture.
//
// Prints one row per renderer: the software renderer always; the default (window) renderer when a
// display is set (bench.sh starts Xvfb, where SDL picks OpenGL on Mesa). Then the peak memory.
//
// Usage: bench_frame [--quick]
#include "day/rain.h"
#include "platform/core/engine.h"
#include "platform/core/text_cache.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace hl;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[i];
}

long residentPeakKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// ---- the scene ----------------------------------------------------------------------------------

struct DayFrame {
    std::unique_ptr<Group> root;
    Rain rain;
    size_t objects = 0;
};

Sequence allFrames(int n) {
    Sequence s;
    s.name = "all";
    s.start = 1;
    s.count = n;
    return s;
}

// Builds the day as the day's own code lays it out: sky, city, tower, shaft and lift, queues with
// balloons, walkers, lists, status bar, rain, ship and kaiju.
void buildScene(Engine& eng, DayFrame& sc, bool quick) {
    sc.root = std::make_unique<Group>(eng);
    Group& root = *sc.root;
    std::mt19937 rng(11);
    auto rnd = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    const float W = 320, H = 568;
    const int floors = 10;
    const float floorht = 40, bottomflr = H - 90;
    auto floorY = [&](int n) { return bottomflr - floorht * float(n - 2); };

    auto image = [&](Group& g, const std::string& path, float x, float y) {
        Image* im = eng.newImageRectNoDimensions(g, path);
        im->x = x;
        im->y = y;
        return im;
    };
    auto sprite = [&](Group& g, const std::string& path, int fw, int fh, int n, int frame, float x, float y) {
        auto sh = eng.newImageSheet(path, fw, fh, n);
        Sprite* s = eng.newSprite(g, sh, {allFrames(n)});
        s->setFrame(frame);
        s->x = x;
        s->y = y;
        return s;
    };
    auto text = [&](Group& g, const std::string& str, const std::string& font, float size, float x, float y) {
        Text* t = eng.newText(g, str, font, size);
        t->x = x;
        t->y = y;
        return t;
    };

    // Sky and city.
    Group& sky = *eng.newGroup(root);
    RectShape* bg = eng.newRect(sky, W, H);
    bg->x = W / 2;
    bg->y = H / 2;
    bg->setGradient(rgb(40, 60, 120), rgb(200, 120, 90));
    image(sky, "art/bg_sun.png", 60, 90);
    image(sky, "art/bg_moon1.png", 260, 70);
    for (int i = 0; i < 3; ++i)
        image(sky, i % 2 ? "art/bg_cloud2.png" : "art/bg_cloud1.png", 50.f + 110 * i, 40.f + 25 * i);
    sprite(sky, "art/bg_stormclouds.png", 320, 100, 2, 1, W / 2, 60);
    image(sky, "art/bg_city.png", W / 2, H - 120);
    image(sky, "art/bg_ground.png", W / 2, H - 30);
    image(sky, "art/bit1.png", 30, H - 60);
    image(sky, "art/bit2.png", 290, H - 60);

    // The alien ship above the tower and the kaiju walking past behind it.
    Group& visitors = *eng.newGroup(root);
    image(visitors, "art/kaiju3.png", 250, H - 230);
    sprite(visitors, "art/bg_alienship1.png", 120, 60, 1, 1, 110, 70);
    RectShape* beam = eng.newRect(visitors, 30, 60);
    beam->x = 110;
    beam->y = 120;
    beam->fill = Color{0.6f, 1, 0.6f, 0.4f};

    // Tower: floor bands with their units, the top, billboard and crane.
    Group& tower = *eng.newGroup(root);
    for (int f = 1; f <= floors; ++f) {
        sprite(tower, "art/floor.png", 320, 40, 6, 1 + f % 6, W / 2, floorY(f));
        int type = 1 + f % 9, unit = 1 + f % 5;
        image(tower, "art/tower_" + std::to_string(type) + "_" + std::to_string(unit) + ".png", W * 0.72f,
              floorY(f));
    }
    const float top = floorY(floors) - floorht / 2;
    image(tower, "art/tower_top.png", W / 2, top - 20);
    image(tower, "art/tower_bboard.png", W * 0.7f, top - 60);
    sprite(tower, "art/tower_bboard_ad3.png", 120, 80, 8, 2, W * 0.7f, top - 60);
    image(tower, "art/tower_bboard_grid.png", W * 0.7f, top - 60);
    sprite(tower, "art/tower_crane.png", 173, 139, 6, 3, W * 0.3f, top - 70);

    // Shaft, labels, cables, the full lift and Benno.
    Group& shaft = *eng.newGroup(root);
    const float shaftX = 110;
    for (int f = 1; f <= floors; ++f) {
        image(shaft, "art/shaft1_wall.png", shaftX, floorY(f));
        text(shaft,
             f == 1   ? "B"
             : f == 2 ? "G"
                      : std::to_string(f - 1),
             "Ackbar", 14, shaftX - 24, floorY(f));
    }
    sprite(shaft, "art/shaft1_cont.png", 40, 20, 4, 1, shaftX, top - 10);
    sprite(shaft, "art/shaft1_cont2.png", 40, 20, 4, 2, shaftX, floorY(1) + floorht / 2 + 10);
    image(shaft, "art/lift0_99full.png", shaftX, floorY(6));
    sprite(shaft, "art/Benno.png", 30, 35, 16, 5, shaftX + 8, floorY(6));

    // Queues: six riders a floor, each with its balloon and label; walkers on their way out.
    Group& people = *eng.newGroup(root);
    int kind = 21;
    for (int f = 1; f <= floors; ++f) {
        for (int q = 0; q < 6; ++q) {
            float x = shaftX + 34 + 26.f * q, y = floorY(f) + 2;
            kind = kind % 71 + 1;
            sprite(people, "art/man" + std::to_string(kind) + "_anim.png", 30, 35, 16, 5 + q % 4, x, y);
            image(people, "art/balloon.png", x + 4, y - 26);
            text(people, std::to_string(rnd(1, floors - 1)), "SuplexmentaryComicNC", 11, x + 4, y - 27);
        }
        for (int k = 0; k < 2; ++k) {
            kind = kind % 71 + 1;
            sprite(people, "art/man" + std::to_string(kind) + "_away.png", 30, 35, 4, 1 + k, 250.f + 30 * k,
                   floorY(f) + 2);
        }
    }

    // The passenger list and the request list, with their markers.
    Group& lists = *eng.newGroup(root);
    image(lists, "art/bg_list.png", 24, H / 2);
    for (int i = 0; i < 8; ++i) {
        image(lists, "art/balloon_list.png", 24, 120.f + 34 * i);
        text(lists, std::to_string(1 + i), "SuplexmentaryComicNC", 12, 24, 120.f + 34 * i);
    }
    for (int i = 0; i < 4; ++i) {
        image(lists, "art/balloon_list.png", 296, 140.f + 34 * i);
        text(lists, std::to_string(9 - i), "SuplexmentaryComicNC", 12, 296, 140.f + 34 * i);
    }

    // Status bar with score, clock and the two satisfaction bars.
    Group& bar = *eng.newGroup(root);
    image(bar, "art/statbar.png", W / 2, 16);
    text(bar, "12345", "Ackbar", 18, 60, 16);
    text(bar, "11:30AM", "Ackbar", 18, 260, 16);
    for (int i = 0; i < 2; ++i) {
        RectShape* r = eng.newRect(bar, 60, 6);
        r->x = 140.f + 60 * i;
        r->y = 26;
        r->fill = i ? rgb(200, 40, 40) : rgb(40, 200, 40);
    }

    // Storm rain over everything, moved once a frame.
    Group& rainGroup = *eng.newGroup(root);
    sc.rain.start(eng, rainGroup, stormRain(60), rnd);
    sc.rain.pause(); // the benchmark moves it itself, the same way for every run

    std::function<size_t(const Group&)> count = [&](const Group& g) {
        size_t n = 0;
        for (const Node* c : g.children())
            n += c->kind() == NodeKind::Group ? count(static_cast<const Group&>(*c)) : 1;
        return n;
    };
    sc.objects = count(root);
    (void)quick;
}

// ---- the bare loop: the same calls, precomputed ------------------------------------------------

struct Op {
    enum Kind { Copy, Fill, Geometry, Drop } kind = Copy;
    Texture* tex = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_Color col{255, 255, 255, 255};
    std::vector<SDL_Vertex> verts;
    const Line* line = nullptr;
    float ppx = 2, ppy = 2;
};

Uint8 byteOf(float v) {
    return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

SDL_FRect snapped(float cx, float cy, float pw, float ph) {
    float l = std::round(cx - pw / 2), t = std::round(cy - ph / 2);
    float r = std::round(cx + pw / 2), b = std::round(cy + ph / 2);
    return {l, t, r - l, b - t};
}

// Flattens the tree (translations only, as the scene uses) into the calls a bare loop would make.
void flatten(const Group& g, float ox, float oy, float ppx, float ppy, std::vector<Op>& out) {
    for (const Node* n : g.children()) {
        if (!n->visible || n->alpha <= 0) continue;
        const float x = ox + n->x, y = oy + n->y;
        Op op;
        op.ppx = ppx;
        op.ppy = ppy;
        op.col = {byteOf(n->tint.r), byteOf(n->tint.g), byteOf(n->tint.b), byteOf(n->tint.a * n->alpha)};
        switch (n->kind()) {
        case NodeKind::Group:
            flatten(static_cast<const Group&>(*n), x, y, ppx, ppy, out);
            continue;
        case NodeKind::Image: {
            auto& im = static_cast<const Image&>(*n);
            if (!im.texture) continue;
            op.tex = im.texture.get();
            op.src = {0, 0, im.texture->w, im.texture->h};
            break;
        }
        case NodeKind::Sprite: {
            auto& sp = static_cast<const Sprite&>(*n);
            const ImageSheet& sh = sp.sheet();
            if (!sh.texture) continue;
            op.tex = sh.texture.get();
            int f = sp.sheetFrame() - 1, cols = std::max(1, sh.columns);
            op.src = {(f % cols) * sh.frameW, (f / cols) * sh.frameH, sh.frameW, sh.frameH};
            break;
        }
        case NodeKind::Text: {
            auto& t = static_cast<const Text&>(*n);
            if (!t.cache() || !t.cache()->tex) continue;
            op.tex = t.cache()->tex.get();
            op.src = {0, 0, op.tex->w, op.tex->h};
            Color c{t.color.r * t.tint.r, t.color.g * t.tint.g, t.color.b * t.tint.b, t.color.a * t.tint.a};
            op.col = {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a * n->alpha)};
            op.dst = snapped(x * ppx + (0.5f - n->anchorX) * t.cache()->w * ppx,
                             y * ppy + (0.5f - n->anchorY) * t.cache()->h * ppy, t.cache()->w * ppx,
                             t.cache()->h * ppy);
            out.push_back(op);
            continue;
        }
        case NodeKind::Rect: {
            auto& r = static_cast<const RectShape&>(*n);
            const float l = (x - r.anchorX * r.width()) * ppx, t = (y - r.anchorY * r.height()) * ppy;
            const float rr = l + r.width() * ppx, b = t + r.height() * ppy;
            auto c = [&](Color k) {
                return SDL_Color{byteOf(k.r), byteOf(k.g), byteOf(k.b), byteOf(k.a * n->alpha)};
            };
            if (r.gradient) {
                // One solid band per colour step, as a bare loop would fill a sky.
                SDL_Color c0 = c(r.fill), c1 = c(r.fill2);
                const float L = std::round(l), T = std::round(t);
                const int rows = int(std::round(b) - T);
                int steps = std::max({std::abs(c1.r - c0.r), std::abs(c1.g - c0.g), std::abs(c1.b - c0.b),
                                      std::abs(c1.a - c0.a)}) +
                            1;
                steps = std::clamp(steps, 1, std::max(1, rows));
                for (int i = 0; i < steps; ++i) {
                    const int y0 = rows * i / steps, y1 = rows * (i + 1) / steps;
                    const float k = (i + 0.5f) / float(steps);
                    auto mix = [k](Uint8 a, Uint8 z) { return Uint8(std::lround(a + (z - a) * k)); };
                    Op band = op;
                    band.kind = Op::Fill;
                    band.col = {mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b), mix(c0.a, c1.a)};
                    band.dst = {L, T + float(y0), std::round(rr) - L, float(y1 - y0)};
                    out.push_back(band);
                }
                continue;
            } else {
                op.kind = Op::Fill;
                op.col = c(r.fill);
                op.dst = {std::round(l), std::round(t), std::round(rr) - std::round(l),
                          std::round(b) - std::round(t)};
            }
            out.push_back(op);
            continue;
        }
        case NodeKind::Line: {
            op.kind = Op::Drop;
            op.line = static_cast<const Line*>(n);
            out.push_back(op);
            continue;
        }
        }
        const float w = n->width(), h = n->height();
        op.dst = snapped(x * ppx + (0.5f - n->anchorX) * w * ppx, y * ppy + (0.5f - n->anchorY) * h * ppy,
                         w * ppx, h * ppy);
        out.push_back(op);
    }
}

// Every picture the ops use, packed into one surface (shelves), for the one-texture baseline.
struct Packed {
    std::shared_ptr<Texture> atlas;
    std::map<const Texture*, SDL_Point> at;
};

Packed pack(const std::vector<Op>& ops) {
    Packed p;
    std::vector<Texture*> texs;
    for (const Op& op : ops)
        if (op.tex && !p.at.count(op.tex)) {
            p.at[op.tex] = {0, 0};
            texs.push_back(op.tex);
        }
    std::sort(texs.begin(), texs.end(), [](Texture* a, Texture* b) { return a->h > b->h; });
    const int width = 2048;
    int x = 0, y = 0, shelf = 0;
    for (Texture* t : texs) {
        if (x + t->w > width) x = 0, y += shelf, shelf = 0;
        p.at[t] = {x, y};
        x += t->w;
        shelf = std::max(shelf, t->h);
    }
    const int height = y + shelf;
    p.atlas = std::make_shared<Texture>();
    p.atlas->w = width;
    p.atlas->h = height;
    p.atlas->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(p.atlas->surface, nullptr, 0);
    for (Texture* t : texs) {
        SDL_Surface* px = t->pixels(); // read again if the upload let them go
        if (!px) continue;
        SDL_Rect d{p.at[t].x, p.at[t].y, t->w, t->h};
        SDL_SetSurfaceBlendMode(px, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(px, nullptr, p.atlas->surface, &d);
        if (!t->file.empty() && t->tex) {
            SDL_FreeSurface(t->surface);
            t->surface = nullptr;
        }
    }
    return p;
}

// The filter SDL gives a texture it makes (the window code's scale-quality hint).
SDL_ScaleMode madeFilter() {
    const char* q = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    return q && (std::strcmp(q, "0") == 0 || SDL_strcasecmp(q, "nearest") == 0) ? SDL_ScaleModeNearest
                                                                                : SDL_ScaleModeLinear;
}

bool isOpenGL(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0;
}

struct Bare {
    SDL_Renderer* r;
    std::vector<Op> ops;
    const Packed* packed = nullptr; // draw every picture from the atlas
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    size_t switches = 0, distinct = 0;
    TextureCache* cache = nullptr; // the engine's renderer's: the same textures and atlas pages
    std::vector<SDL_Texture*> used;

    // A plain program's textures keep the filter SDL made them with; the engine shares these and
    // may have chosen another for its own frame. Not timed: a plain program never does this.
    void ownFilters() {
        if (!isOpenGL(r) || used.empty()) return;
        SDL_RenderFlush(r);
        for (SDL_Texture* t : used)
            SDL_SetTextureScaleMode(t, madeFilter());
        SDL_GL_BindTexture(used.back(), nullptr, nullptr); // SDL's cache of the bound texture
    }

    void frame() {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Texture* last = nullptr;
        switches = 0;
        used.clear();
        for (const Op& op : ops) {
            switch (op.kind) {
            case Op::Copy: {
                SDL_Rect src = op.src;
                SDL_Texture* t;
                if (packed) {
                    SDL_Point at = packed->at.at(op.tex);
                    src.x += at.x;
                    src.y += at.y;
                    t = packed->atlas->forRenderer(*cache);
                } else {
                    t = op.tex->forRenderer(*cache);
                    src.x += op.tex->ox; // the engine's atlas page, when it packed the picture
                    src.y += op.tex->oy;
                }
                if (t != last) ++switches, last = t;
                if (std::find(used.begin(), used.end(), t) == used.end()) used.push_back(t);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(t, op.col.r, op.col.g, op.col.b);
                SDL_SetTextureAlphaMod(t, op.col.a);
                SDL_RenderCopyF(r, t, &src, &op.dst);
                break;
            }
            case Op::Fill:
                SDL_SetRenderDrawBlendMode(r, op.col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, op.col.r, op.col.g, op.col.b, op.col.a);
                SDL_RenderFillRectF(r, &op.dst);
                break;
            case Op::Geometry: {
                static const int quad[6] = {0, 1, 2, 0, 2, 3};
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(r, nullptr, op.verts.data(), 4, quad, 6);
                break;
            }
            case Op::Drop: {
                // A rain streak: a thin quad along its segment, as the engine draws lines.
                const Line& l = *op.line;
                SDL_Color c{byteOf(l.color.r), byteOf(l.color.g), byteOf(l.color.b),
                            byteOf(l.color.a * l.alpha)};
                const Vec2 p = l.points[0], q = l.points[1];
                float dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
                float nx = -dy / len * l.strokeWidth / 2, ny = dx / len * l.strokeWidth / 2;
                auto at = [&](float px, float py) {
                    return SDL_FPoint{(l.x + px) * op.ppx, (l.y + py) * op.ppy};
                };
                SDL_Vertex vs[4] = {{at(p.x + nx, p.y + ny), c, {0, 0}},
                                    {at(q.x + nx, q.y + ny), c, {0, 0}},
                                    {at(q.x - nx, q.y - ny), c, {0, 0}},
                                    {at(p.x - nx, p.y - ny), c, {0, 0}}};
                static const int quad[6] = {0, 1, 2, 0, 2, 3};
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(r, nullptr, vs, 4, quad, 6);
                break;
            }
            }
        }
        distinct = used.size();
    }
};

struct Row {
    std::string renderer;
    double engP50, engP99, bareP50, bareP99, oneP50, oneP99, filteredP50;
    size_t engSwitches, bareSwitches, oneSwitches, distinct;
};

// The pixels of what the renderer drew (before it is presented).
std::vector<Uint32> readBack(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    std::vector<Uint32> px(size_t(w) * size_t(h));
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) px.clear();
    return px;
}

// Where an OpenGL frame's time goes: issuing it, the GL's own work until it is done (glFinish), the
// present; and a frame that only clears, for the fixed cost.
void frameParts(const std::string& name, SDL_Renderer* sdl, Renderer& ren, DayFrame& sc, int frames) {
    using Finish = void (*)();
    auto glFinish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    if (!glFinish) return;
    std::vector<double> issue, work, present, empty;
    for (int f = -3; f < frames; ++f) {
        sc.rain.step();
        const double t0 = nowMs();
        ren.draw(*sc.root, 320, 568);
        const double t1 = nowMs();
        SDL_RenderFlush(sdl);
        glFinish();
        const double t2 = nowMs();
        SDL_RenderPresent(sdl);
        const double t3 = nowMs();
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderPresent(sdl);
        const double t4 = nowMs();
        if (f < 0) continue;
        issue.push_back(t1 - t0);
        work.push_back(t2 - t1);
        present.push_back(t3 - t2);
        empty.push_back(t4 - t3);
    }
    std::printf(
        "frame parts [%s]: issuing the draws p50 %.2f ms, the GL's own work %.2f ms, present %.2f ms; "
        "a frame that only clears %.2f ms\n",
        name.c_str(), percentile(issue, 0.5), percentile(work, 0.5), percentile(present, 0.5),
        percentile(empty, 0.5));
}

// Draws the scene with the engine, the bare loop and the bare loop on one texture, interleaved so
// all three see the same machine; each frame is drawn and presented. On OpenGL also the engine
// without its OpenGL shortcuts (every texture filtered as made, no pictures drawn in pieces), and
// how many pixels each changes.
Row measure(const std::string& name, SDL_Renderer* sdl, Renderer& ren, DayFrame& sc, int frames,
            const std::vector<Uint32>& software = {}) {
    ren.draw(*sc.root, 320, 568); // rasterises the texts once, as the game's first frame would
    Bare bare{sdl, {}, nullptr, {}, {}, 0, 0, &ren.textures(), {}};
    flatten(*sc.root, 0, 0, ren.pixelsPerPointX(), ren.pixelsPerPointY(), bare.ops);
    Packed packed = pack(bare.ops);
    Bare one{sdl, bare.ops, &packed, {}, {}, 0, 0, &ren.textures(), {}};
    const bool gl = isOpenGL(sdl);
    if (gl) {
        // Each way of drawing the same frame, read back.
        auto frameWith = [&](bool exact, bool pieces) {
            ren.setExactSampling(exact);
            ren.setPieces(pieces);
            ren.draw(*sc.root, 320, 568);
            return readBack(sdl);
        };
        const std::vector<Uint32> filtered = frameWith(false, false), whole = frameWith(true, false),
                                  exact = frameWith(true, true);
        auto differ = [](const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
            size_t n = 0;
            for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                n += a[i] != b[i];
            return n;
        };
        std::printf("pixels [%s]: drawing in pieces changes %zu of %zu; exact sampling %zu against every "
                    "texture filtered%s",
                    name.c_str(), differ(whole, exact), exact.size(), differ(filtered, whole),
                    exact.empty() ? " (no read-back)" : "");
        if (software.size() == exact.size())
            std::printf("; unlike the software renderer's frame: %zu filtered, %zu exact",
                        differ(software, filtered), differ(software, exact));
        std::printf("\n");
        SDL_RenderPresent(sdl);
        frameParts(name, sdl, ren, sc, std::min(frames, 60));
    }
    std::vector<double> te, tb, to, tf;
    for (int f = -3; f < frames; ++f) {
        sc.rain.step();
        double t0 = nowMs();
        ren.draw(*sc.root, 320, 568);
        SDL_RenderPresent(sdl);
        double t1 = nowMs();
        bare.ownFilters();
        one.ownFilters();
        t1 = nowMs();
        bare.frame();
        SDL_RenderPresent(sdl);
        double t2 = nowMs();
        one.frame();
        SDL_RenderPresent(sdl);
        double t3 = nowMs(), t4 = t3;
        if (gl) {
            ren.setExactSampling(false);
            ren.setPieces(false);
            ren.draw(*sc.root, 320, 568);
            SDL_RenderPresent(sdl);
            t4 = nowMs();
            ren.setExactSampling(true);
            ren.setPieces(true);
        }
        if (f < 0) continue; // warm-up: textures uploaded
        te.push_back(t1 - t0);
        tb.push_back(t2 - t1);
        to.push_back(t3 - t2);
        tf.push_back(t4 - t3);
    }
    return {name,
            percentile(te, 0.5),
            percentile(te, 0.99),
            percentile(tb, 0.5),
            percentile(tb, 0.99),
            percentile(to, 0.5),
            percentile(to, 0.99),
            gl ? percentile(tf, 0.5) : 0,
            ren.lastSwitches(),
            bare.switches,
            one.switches,
            bare.distinct};
}

// Each row: the figure, its floor in the same run, their ratio and the target.
void print(const Row& r, double budgetMs) {
    auto verdict = [](bool ok) { return ok ? "ok" : "MISS"; };
    const double ratio = r.engP50 / r.bareP50;
    std::printf(
        "frame [%s]: engine p50 %.2f ms p99 %.2f ms; floor (bare SDL, same draw list) p50 %.2f ms p99 "
        "%.2f ms; ratio p50 %.2fx (target <= 0.50x) %s; p99 %.2f ms (target <= %.1f ms) %s\n",
        r.renderer.c_str(), r.engP50, r.engP99, r.bareP50, r.bareP99, ratio, verdict(ratio <= 0.5), r.engP99,
        budgetMs, verdict(r.engP99 <= budgetMs));
    if (r.filteredP50 > 0)
        std::printf(
            "frame [%s]: without the OpenGL shortcuts (every texture filtered, no pieces) engine p50 %.2f ms "
            "(%.2fx the bare loop); with them %.2fx that\n",
            r.renderer.c_str(), r.filteredP50, r.filteredP50 / r.bareP50, r.engP50 / r.filteredP50);
    const double sw = double(r.engSwitches) / double(std::max<size_t>(1, r.distinct));
    std::printf(
        "switches [%s]: engine %zu a frame; floor: the %zu distinct textures it draws from; ratio %.2fx "
        "(target <= 1.10x) %s; (bare loop %zu switches; one packed texture p50 %.2f ms, engine/one "
        "%.2fx)\n",
        r.renderer.c_str(), r.engSwitches, r.distinct, sw, verdict(sw <= 1.1), r.bareSwitches, r.oneP50,
        r.engP50 / r.oneP50);
}

// What measuring the rider sheets' frame differences costs (done at each sheet's first draw), beside
// decoding the same sheets from their files.
void frameDiffRow(Engine& eng, bool quick) {
    std::vector<SDL_Surface*> sheets;
    double decodeMs = 0;
    for (int k = 1; k <= (quick ? 4 : 71); ++k)
        for (const char* part : {"_anim", "_away"}) {
            const std::string file = eng.texture("art/man" + std::to_string(k) + part + ".png")->file;
            std::string err;
            const double t0 = nowMs();
            SDL_Surface* s = Texture::decode(file, err);
            decodeMs += nowMs() - t0;
            if (s) sheets.push_back(s);
        }
    if (sheets.empty()) {
        std::printf("frame differences: skipped, no rider sheets\n");
        return;
    }
    // Best of five rounds, as the first ones also warm the caches.
    double best = 1e9;
    size_t boxes = 0;
    for (int round = 0; round < 5; ++round) {
        boxes = 0;
        const double t0 = nowMs();
        for (SDL_Surface* s : sheets) {
            // Frames of 30 x 35 points in rows of four: 16 of them walking, 4 going away.
            const int fw = s->w / 4, fh = fw * 35 / 30;
            auto d = FrameDiffs::compute(s, fw, fh, 4, 4 * (s->h / fh));
            if (d)
                for (const auto& n : d->next)
                    boxes += n.size();
        }
        best = std::min(best, nowMs() - t0);
    }
    for (SDL_Surface* s : sheets)
        SDL_FreeSurface(s);
    const double ratio = best / std::max(0.001, decodeMs);
    std::printf("frame differences: %zu rider sheets measured in %.2f ms (%.1f us each, %zu boxes); floor: "
                "decoding them %.1f ms; ratio %.3fx (target <= 0.05x) %s\n",
                sheets.size(), best, 1000 * best / double(sheets.size()), boxes, decodeMs, ratio,
                ratio <= 0.05 ? "ok" : "MISS");
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int frames = quick ? 3 : 300;

    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    // Every rider sheet the game keeps, as start-up loads them, so the memory figure is the day's.
    std::vector<std::shared_ptr<ImageSheet>> sheets;
    for (int k = 1; k <= 71 && !quick; ++k) {
        sheets.push_back(eng.newImageSheet("art/man" + std::to_string(k) + "_anim.png", 30, 35, 16));
        sheets.push_back(eng.newImageSheet("art/man" + std::to_string(k) + "_away.png", 30, 35, 4));
    }
    frameDiffRow(eng, quick);
    DayFrame sc;
    buildScene(eng, sc, quick);
    std::printf("busiest day: %zu objects drawn at 640x1136, %d frames each\n", sc.objects, frames);

    std::vector<Uint32> software; // the software renderer's last frame, to compare the window's with
    {
        auto soft = Renderer::offscreen(640, 1136);
        if (!soft) return 1;
        print(measure("software", soft->sdl(), *soft, sc, frames), 1000.0 / 60);
        soft->draw(*sc.root, 320, 568);
        software = readBack(soft->sdl());
    }

    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The game's own window code, so the renderer, its hints and Mesa's threads are the game's.
        WindowConfig cfg;
        cfg.windowW = 640;
        cfg.windowH = 1136;
        cfg.assetRoot = HOISTLING_ASSET_ROOT;
        SDL_Window* win = nullptr;
        SDL_Renderer* r = nullptr;
        if (openGameWindow(cfg, win, r)) {
            SDL_RendererInfo info;
            SDL_GetRendererInfo(r, &info);
            std::string name = std::string("window: ") + info.name;
            auto ren = Renderer::onWindow(r);
            print(measure(name, r, *ren, sc, frames, software),
                  std::strcmp(info.name, "software") == 0 ? 1000.0 / 60 : 1000.0 / 120);
            ren.reset(); // with the textures made on r
            closeGameWindow(win, r);
        } else {
            std::printf("frame [window]: skipped, no window (%s)\n", SDL_GetError());
        }
    } else {
        std::printf("frame [window]: skipped, no display (bench.sh starts Xvfb)\n");
    }
    std::printf("memory, bench process (busiest scene): peak resident %.1f MB\n", residentPeakKb() / 1024.0);
    return 0;
}
