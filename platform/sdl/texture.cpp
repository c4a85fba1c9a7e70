// Pictures: sizes read from the file header, pixels decoded on demand (ahead of time on worker
// threads in a window), GPU textures made per renderer on first draw. A hardware renderer gets
// small pictures packed into shared atlas pages: switching textures is what costs it most.
#include "platform/sdl/texture.h"

#include "platform/core/backend.h"
#include "platform/core/threads.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace hl {

namespace {

// Whether every pixel of s is fully opaque, and the box of the pixels that are not fully
// transparent. Opaque pictures (skies, the city, floors) can be drawn without reading back what is
// under them, which a software rasteriser pays for per pixel; a blended picture changes nothing
// outside its box.
struct Coverage {
    bool opaque = false;
    SDL_Rect shown{0, 0, -1, -1}; // unknown: all of it
};

Coverage coverage(SDL_Surface* s) {
    Coverage c;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return c;
    c.opaque = true;
    int l = s->w, t = s->h, r = -1, b = -1;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          size_t(y) * size_t(s->pitch));
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x) {
            const Uint32 a = row[x] >> 24;
            if (a != 0xff) c.opaque = false;
            if (a) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first >= 0) l = std::min(l, first), r = std::max(r, last), t = std::min(t, y), b = y;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    c.shown = r >= l ? SDL_Rect{l, t, r - l + 1, b - t + 1} : SDL_Rect{0, 0, 0, 0};
    return c;
}

// ---- decoding on worker threads ---------------------------------------------------------------

class DecodePool {
  public:
    void add(std::weak_ptr<Texture::Pending> p) {
        std::lock_guard<std::mutex> lock(m_);
        if (threads_.empty()) start();
        queue_.push_back(std::move(p));
        cv_.notify_one();
    }
    ~DecodePool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
            queue_.clear();
        }
        cv_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

  private:
    void start() {
        // The decoders initialise themselves on first use; do that here, not in two threads at once.
        IMG_Init(IMG_INIT_PNG);
        unsigned n = usableCores();
        n = std::clamp(n > 1 ? n - 1 : 1u, 1u, 4u);
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] { work(); });
    }
    void work();
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::weak_ptr<Texture::Pending>> queue_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

DecodePool& pool() {
    static DecodePool p;
    return p;
}

} // namespace

struct Texture::Pending {
    enum State { Queued, Running, Done };
    std::mutex m;
    std::condition_variable cv;
    State state = Queued;
    std::string file, error;
    SDL_Surface* result = nullptr;
    Coverage cover; // of result
    ~Pending() {
        if (result) SDL_FreeSurface(result);
    }
    // Decodes here unless a worker already took it; true when the caller should decode itself.
    bool claim() {
        std::lock_guard<std::mutex> lock(m);
        if (state != Queued) return false;
        state = Running;
        return true;
    }
    void finish(SDL_Surface* s, std::string err) {
        const Coverage c = s ? coverage(s) : Coverage{};
        std::lock_guard<std::mutex> lock(m);
        result = s;
        cover = c;
        error = std::move(err);
        state = Done;
        cv.notify_all();
    }
};

void DecodePool::work() {
    for (;;) {
        std::shared_ptr<Texture::Pending> p;
        {
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            p = queue_.front().lock();
            queue_.pop_front();
        }
        if (!p || !p->claim()) continue; // its texture is gone, or the main thread took it
        std::string err;
        SDL_Surface* s = Texture::decode(p->file, err);
        p->finish(s, std::move(err));
    }
}

SDL_Surface* Texture::decode(const std::string& file, std::string& error) {
    awaitAsset(file); // a page may still be fetching the pixels (their size is there already)
    SDL_Surface* surf = IMG_Load(file.c_str());
    if (!surf) {
        error = IMG_GetError();
        return nullptr;
    }
    if (surf->w > kMaxSide || surf->h > kMaxSide) {
        SDL_FreeSurface(surf);
        error = "larger than " + std::to_string(kMaxSide) + " pixels";
        return nullptr;
    }
    // One pixel layout for every picture: the renderers' own (SDL's fast blitters and the GL upload
    // without a swizzle). PNGs decode as RGBA bytes, which the software renderer blends slowly.
    if (surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
        if (SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(surf);
            surf = conv;
        }
    }
    return surf;
}

bool Texture::pngSize(const std::string& file, int& w, int& h) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    unsigned char b[24];
    const bool got = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!got || std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be = [&](int at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    const uint32_t pw = be(16), ph = be(20);
    if (pw == 0 || ph == 0 || pw > 0x7fffffff || ph > 0x7fffffff) return false;
    w = int(pw);
    h = int(ph);
    return true;
}

std::shared_ptr<const FrameDiffs> FrameDiffs::compute(const SDL_Surface* s, int frameW, int frameH,
                                                      int columns, int frames, int band) {
    if (!s || s->format->BytesPerPixel != 4 || frameW <= 0 || frameH <= 0 || columns <= 0 || frames <= 1 ||
        band <= 0)
        return nullptr;
    auto d = std::make_shared<FrameDiffs>();
    d->frameW = frameW;
    d->frameH = frameH;
    d->columns = columns;
    d->frames = frames;
    d->next.resize(size_t(frames));
    auto origin = [&](int f, int& x, int& y) {
        x = (f % columns) * frameW;
        y = (f / columns) * frameH;
    };
    auto row = [&](int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                               size_t(y) * size_t(s->pitch)) +
               x;
    };
    // Every sheet is measured on its first draw, so this stays cheap: rows of a band that match
    // are passed over by memcmp, and in a row that differs only the stretches outside the box
    // found so far are looked at pixel by pixel.
    struct Box {
        int l, t, r, b;
    };
    std::vector<Box> boxes;
    for (int f = 0; f < frames; ++f) {
        int ax, ay, bx, by;
        origin(f, ax, ay);
        origin((f + 1) % frames, bx, by);
        if (ax + frameW > s->w || ay + frameH > s->h || bx + frameW > s->w || by + frameH > s->h)
            return nullptr;
        boxes.clear();
        for (int x0 = 0; x0 < frameW; x0 += band)
            boxes.push_back({std::min(frameW, x0 + band), frameH, x0 - 1, -1});
        for (int y = 0; y < frameH; ++y) {
            const Uint32* ra = row(ax, ay + y);
            const Uint32* rb = row(bx, by + y);
            if (std::memcmp(ra, rb, size_t(frameW) * 4) == 0) continue;
            for (size_t k = 0; k < boxes.size(); ++k) {
                const int x0 = int(k) * band, x1 = std::min(frameW, x0 + band);
                if (std::memcmp(ra + x0, rb + x0, size_t(x1 - x0) * 4) == 0) continue;
                Box& o = boxes[k];
                o.t = std::min(o.t, y), o.b = y;
                for (int x = x0; x < std::min(o.l, x1); ++x)
                    if (ra[x] != rb[x]) {
                        o.l = x;
                        break;
                    }
                for (int x = x1 - 1; x > o.r && x >= o.l; --x)
                    if (ra[x] != rb[x]) {
                        o.r = x;
                        break;
                    }
            }
        }
        for (const Box& o : boxes)
            if (o.r >= o.l) d->next[size_t(f)].push_back({o.l, o.t, o.r - o.l + 1, o.b - o.t + 1});
    }
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) d->shown.resize(size_t(frames));
    for (int f = 0; f < int(d->shown.size()); ++f) {
        int ax, ay;
        origin(f, ax, ay);
        const int x0 = std::max(0, ax - 1), x1 = std::min(s->w, ax + frameW + 1);
        const int y0 = std::max(0, ay - 1), y1 = std::min(s->h, ay + frameH + 1);
        int l = x1, r = x0 - 1, t = y1, b = y0 - 1;
        for (int y = y0; y < y1; ++y) {
            const Uint32* p = row(0, y);
            bool any = false;
            for (int x = x0; x < l; ++x)
                if (p[x] >> 24) {
                    l = x, any = true;
                    break;
                }
            for (int x = x1 - 1; x > r && x >= l; --x)
                if (p[x] >> 24) {
                    r = x, any = true;
                    break;
                }
            for (int x = l; !any && x <= r; ++x)
                any = (p[x] >> 24) != 0;
            if (any) t = std::min(t, y), b = y;
        }
        d->shown[size_t(f)] = r >= l ? SDL_Rect{l - ax, t - ay, r - l + 1, b - t + 1} : SDL_Rect{0, 0, 0, 0};
    }
    return d;
}

const std::vector<SDL_Rect>* FrameDiffs::between(int a, int b) const {
    if (a < 0 || b < 0 || a >= frames || b >= frames) return nullptr;
    if ((a + 1) % frames == b) return &next[size_t(a)];
    if ((b + 1) % frames == a) return &next[size_t(b)];
    return nullptr;
}

Texture::Texture() = default;

void Texture::prefetch() {
    // Not when a renderer has its pixels already: nothing would take them from the decode. Without
    // worker threads the picture is decoded when it is first drawn.
    if (!kWorkerThreads || surface || pending_ || tex || failed_ || file.empty()) return;
    pending_ = std::make_shared<Pending>();
    pending_->file = file;
    pool().add(pending_);
}

SDL_Surface* Texture::pixels() {
    if (surface || failed_) return surface;
    if (file.empty()) return nullptr;
    std::string err;
    bool known = false; // whether `opaque` and `shown` came with the pixels
    if (pending_) {
        if (pending_->claim()) {
            surface = decode(file, err);
        } else {
            std::unique_lock<std::mutex> lock(pending_->m);
            pending_->cv.wait(lock, [&] { return pending_->state == Pending::Done; });
            surface = pending_->result;
            pending_->result = nullptr;
            err = pending_->error;
            opaque = pending_->cover.opaque;
            shown = pending_->cover.shown;
            known = true;
        }
        pending_.reset();
    } else {
        surface = decode(file, err);
    }
    if (surface && (surface->w != w || surface->h != h) && w > 0) {
        // The file changed under us since its size was read: believe the pixels.
        w = surface->w;
        h = surface->h;
    }
    if (surface && !known) {
        const Coverage c = coverage(surface);
        opaque = c.opaque;
        shown = c.shown;
    }
    if (!surface) {
        failed_ = true;
        SDL_Log("Couldn't load image %s: %s", path.empty() ? file.c_str() : path.c_str(), err.c_str());
    }
    return surface;
}

bool Texture::holdsPixels() const {
    return surface || pending_;
}

void Texture::releaseIdle(unsigned idleFrames) {
    // Frames are counted by the renderer that drew it; with none (it went), it is idle.
    if (file.empty() || (owner && usedAt_ && owner->frames() - usedAt_ < idleFrames)) return;
    if (!pending_ && !surface && !tex) return;
    if (pending_) {
        std::lock_guard<std::mutex> lock(pending_->m);
        if (pending_->state != Pending::Done) return; // let it finish; a later call frees it
        if (pending_->result) opaque = pending_->cover.opaque, shown = pending_->cover.shown;
    }
    pending_.reset();
    dropGpu();
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

void Texture::dropGpu() {
    if (!tex) return;
    if (slot_) {
        dropSlot();
    } else {
        if (owner) owner->own_.erase(tex);
        SDL_DestroyTexture(tex);
    }
    if (owner) owner->live_.erase(this);
    wantsRoom_ = false;
    wishes_.clear();
    tex = nullptr;
    owner = nullptr;
    ox = oy = 0;
}

// ---- atlas pages ----------------------------------------------------------------------------------

namespace {

// Pictures up to a rider's sheet (sheets, texts, labels, balloons, icons: most of what a frame
// draws) share pages, so a run of them draws from one texture. Cells are packed bottom-left under a
// skyline, and a picture first drawn right after one in a page goes into that page when it has room:
// a rider's sheet, balloon and label end up side by side. A small picture drawn after pictures of
// several pages (the balloon every rider carries) gets a copy in each. A renderer keeps every texel
// of a texture it makes, used or not, so pages never grow, and larger pictures (floors, skies, the
// city) get textures of exactly their own size: a page of big cells is what wastes the most.
constexpr int kPageSide = 1024;   // for sheets: four across, three down, and a strip of small cells
constexpr int kSmallPage = 512;   // for pages begun by a smaller picture
constexpr int kSmallCell = 130;   // cells up to this height begin small pages
constexpr int kPad = 2;           // edge pixels repeated around each picture, so filtering never bleeds
constexpr int kMaxCell = 300;     // larger pictures keep their own textures
constexpr int kMaxPages = 16;     // per renderer; beyond them pictures get their own textures
constexpr int kRound = 8;         // cells rounded up, so pictures of near sizes (texts) reuse cells
constexpr int kMaxCopyCell = 96;  // pictures copied into further pages: cells up to this side
constexpr size_t kMaxCopies = 8;  // per picture
constexpr int kMaxAround = 2048;  // large pictures given room for copies: pages up to this side
constexpr int kMaxRoomCell = 256; // copies beside a large picture: cells up to this side (no sheets)

struct Page {
    TextureCache::Pages* home = nullptr; // null once its cache is gone
    SDL_Texture* tex = nullptr;
    int live = 0;
    int w = kPageSide, h = kPageSide;
    // Made around one large picture, with a strip beside it for copies of the small pictures drawn
    // after it; new pictures go into the shared pages.
    bool around = false;
    Texture* holder = nullptr; // that picture, while it is here
    bool retired = false;      // left by it: freed once the frame that may still draw from it is done
    // Two skylines, each the extent of what is used from its edge, as segments across the page, left
    // to right. Tall cells (sheets) stack down from the top and short ones (labels, balloons) up from
    // the bottom, so a strip of small pictures never breaks up the room the next sheet needs.
    struct Segment {
        int x, y, w;
    };
    std::vector<Segment> top, bottom;
    std::map<std::pair<int, int>, std::vector<SDL_Point>> freeCells;

    Page(int pw, int ph) : w(pw), h(ph), top{{0, 0, pw}}, bottom{{0, 0, pw}} {}

    static bool tall(int ch) { return ch > kMaxCopyCell; }
    static int used(const std::vector<Segment>& line, int x, int w) {
        int y = 0;
        for (const Segment& s : line)
            if (s.x < x + w && s.x + s.w > x) y = std::max(y, s.y);
        return y;
    }

    // Where a cw x ch cell would go: nearest its edge, then leftmost.
    bool find(int cw, int ch, SDL_Point& at) const {
        auto it = freeCells.find({cw, ch});
        if (it != freeCells.end() && !it->second.empty()) {
            at = it->second.back();
            return true;
        }
        const bool down = tall(ch);
        const std::vector<Segment>& line = down ? top : bottom;
        const std::vector<Segment>& other = down ? bottom : top;
        // Where a segment of either line starts: a cell beside what the other line holds fits there.
        int best = h + 1;
        auto tryAt = [&](int x) {
            if (x + cw > w) return;
            const int from = used(line, x, cw);
            if (from + ch + used(other, x, cw) > h || from + ch > best || (from + ch == best && x >= at.x))
                return;
            best = from + ch;
            at = {x, down ? from : h - from - ch};
        };
        for (const Segment& s : line)
            tryAt(s.x);
        for (const Segment& s : other)
            tryAt(s.x);
        return best <= h;
    }

    // Takes the cell `find` gave.
    void take(int cw, int ch, SDL_Point at) {
        auto it = freeCells.find({cw, ch});
        if (it != freeCells.end() && !it->second.empty() && it->second.back().x == at.x &&
            it->second.back().y == at.y) {
            it->second.pop_back();
            return;
        }
        const bool down = tall(ch);
        std::vector<Segment>& line = down ? top : bottom;
        const int reach = down ? at.y + ch : h - at.y;
        std::vector<Segment> out;
        const int x0 = at.x, x1 = at.x + cw;
        bool placed = false;
        for (const Segment& s : line) {
            const int s1 = s.x + s.w;
            if (s1 <= x0 || s.x >= x1) {
                out.push_back(s);
                continue;
            }
            if (s.x < x0) out.push_back({s.x, s.y, x0 - s.x});
            if (!placed) {
                out.push_back({x0, reach, cw});
                placed = true;
            }
            if (s1 > x1) out.push_back({x1, s.y, s1 - x1});
        }
        line.clear();
        for (const Segment& s : out)
            if (!line.empty() && line.back().y == s.y)
                line.back().w += s.w;
            else
                line.push_back(s);
    }
};

// SDL's OpenGL renderer switches texturing off while it makes a texture, yet goes on believing it is
// on when the last thing it drew was a picture: without shaders (as the game draws) every picture
// after that came out as a plain block of its tint, until something untextured was drawn. Unbinding
// the new texture through SDL leaves texturing off and SDL knowing it.
SDL_Texture* made(SDL_Renderer* r, SDL_Texture* t) {
    SDL_RendererInfo info{};
    if (t && SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0)
        SDL_GL_UnbindTexture(t);
    return t;
}

} // namespace

struct TextureCache::Pages {
    std::vector<std::shared_ptr<Page>> list;
    std::vector<std::shared_ptr<Page>> retired;
};

namespace {

std::shared_ptr<Page> newPage(SDL_Renderer* r, TextureCache::Pages& home, int w, int h) {
    SDL_Texture* t = made(r, SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto p = std::make_shared<Page>(w, h);
    p->home = &home;
    p->tex = t;
    home.list.push_back(p);
    return p;
}

void dropPage(const std::shared_ptr<Page>& p) {
    if (p->retired) return; // its cache frees it
    if (p->tex) SDL_DestroyTexture(p->tex);
    p->tex = nullptr;
    if (!p->home) return;
    auto& v = p->home->list;
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
    p->home = nullptr;
}

} // namespace

struct Texture::Slot {
    std::shared_ptr<Page> page;
    SDL_Rect cell;
};

namespace {

void freeCell(const Texture::Slot& s);

} // namespace

void Texture::dropSlot() {
    for (auto& c : copies_)
        freeCell(*c);
    copies_.clear();
    if (!slot_) return;
    if (slot_->page->holder == this) slot_->page->holder = nullptr;
    freeCell(*slot_);
    slot_.reset();
}

void Texture::select(const Slot& s) {
    tex = s.page->tex;
    ox = s.cell.x + kPad;
    oy = s.cell.y + kPad;
}

namespace {

// Copies s into a cell with its edge pixels repeated kPad times around it.
bool upload(SDL_Texture* page, const SDL_Rect& cell, SDL_Surface* s) {
    SDL_Surface* src = s;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888)
        src = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return false;
    const int w = src->w, h = src->h, pw = w + 2 * kPad, ph = h + 2 * kPad;
    std::vector<Uint32> buf(size_t(pw) * size_t(ph));
    if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
    for (int y = 0; y < ph; ++y) {
        const int sy = std::clamp(y - kPad, 0, h - 1);
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
        Uint32* out = &buf[size_t(y) * size_t(pw)];
        for (int x = 0; x < kPad; ++x)
            out[x] = row[0], out[pw - 1 - x] = row[w - 1];
        std::memcpy(out + kPad, row, size_t(w) * 4);
    }
    if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
    if (src != s) SDL_FreeSurface(src);
    SDL_Rect r{cell.x, cell.y, pw, ph};
    return SDL_UpdateTexture(page, &r, buf.data(), pw * 4) == 0;
}

int roundUp(int v) {
    return (v + kRound - 1) / kRound * kRound;
}

void freeCell(const Texture::Slot& s) {
    std::shared_ptr<Page> p = s.page;
    if (!p->tex) return;
    p->freeCells[{s.cell.w, s.cell.h}].push_back({s.cell.x, s.cell.y});
    if (--p->live == 0) dropPage(p);
}

std::shared_ptr<Page> pageOf(const TextureCache::Pages& home, SDL_Texture* t) {
    if (!t) return nullptr;
    for (auto& p : home.list)
        if (p->tex == t) return p;
    return nullptr;
}

// Puts s into a cw x ch cell of page p, if it has room.
std::unique_ptr<Texture::Slot> place(const std::shared_ptr<Page>& p, int cw, int ch, SDL_Surface* s) {
    SDL_Point at{};
    if (!p || !p->find(cw, ch, at)) return nullptr;
    p->take(cw, ch, at);
    const SDL_Rect cell{at.x, at.y, cw, ch};
    if (!upload(p->tex, cell, s)) {
        p->freeCells[{cw, ch}].push_back(at);
        if (p->live == 0) dropPage(p);
        return nullptr;
    }
    ++p->live;
    auto slot = std::make_unique<Texture::Slot>();
    slot->page = p;
    slot->cell = cell;
    return slot;
}

} // namespace

bool Texture::copyInto(SDL_Texture* pageTex) {
    if (!slot_ || copies_.size() >= kMaxCopies) return false;
    std::shared_ptr<Page> p = owner ? pageOf(*owner->pages_, pageTex) : nullptr;
    // Small pictures anywhere; larger ones only in the room made for them beside a large picture.
    const int most = p && p->around ? kMaxRoomCell : kMaxCopyCell;
    if (slot_->cell.w > most || slot_->cell.h > most) return false;
    SDL_Point at{};
    if (!p || !p->find(slot_->cell.w, slot_->cell.h, at)) return false;
    // The pixels went after the first upload; a file gives them back (a small one, once a page).
    SDL_Surface* s = surface;
    if (!s && !file.empty()) {
        std::string err;
        s = decode(file, err);
    }
    if (!s) return false;
    auto slot = place(p, slot_->cell.w, slot_->cell.h, s);
    if (s != surface) SDL_FreeSurface(s);
    if (!slot) return false;
    copies_.push_back(std::move(slot));
    select(*copies_.back());
    return true;
}

Texture::~Texture() {
    dropGpu();
    if (surface) SDL_FreeSurface(surface);
}

SDL_Texture* Texture::forRenderer(TextureCache& c, SDL_Texture* near) {
    SDL_Renderer* r = c.sdl();
    if (!r) return nullptr;
    const bool firstThisFrame = usedAt_ != c.frames();
    usedAt_ = c.frames();
    if (tex && owner == &c) {
        // Only at its first draw of a frame: nothing listed yet refers to the texture it leaves.
        if (wantsRoom_ && firstThisFrame && roomReady()) makeRoom(c);
        if (!wishes_.empty()) makeWishedCopies();
        if (!slot_ || !near || near == tex) return tex;
        // Drawn after a picture of another page: its copy there, else its own cell.
        if (slot_->page->tex == near) {
            select(*slot_);
            return tex;
        }
        for (auto& cp : copies_)
            if (cp->page->tex == near) {
                select(*cp);
                return tex;
            }
        if (!copyInto(near)) select(*slot_);
        return tex;
    }
    dropGpu(); // another renderer's
    SDL_Surface* s = pixels();
    if (!s) return nullptr;
    ox = oy = 0;
    if (s->w + 2 * kPad <= kMaxCell && s->h + 2 * kPad <= kMaxCell && c.packs()) {
        const int cw = roundUp(s->w + 2 * kPad), ch = roundUp(s->h + 2 * kPad);
        // The page drawn just before, else the first with room, else a new page.
        TextureCache::Pages& home = *c.pages_;
        std::vector<std::shared_ptr<Page>> mine;
        // Pages made around a large picture hold only it and copies: they may go as a whole.
        if (auto p = pageOf(home, near); p && !p->around) mine.push_back(p);
        for (auto& p : home.list)
            if (p->tex && p->tex != near && !p->around) mine.push_back(p);
        SDL_Point at{};
        for (auto& p : mine)
            if (p->find(cw, ch, at) && (slot_ = place(p, cw, ch, s))) break;
        const int side = ch > kSmallCell ? kPageSide : kSmallPage;
        if (!slot_ && int(mine.size()) < kMaxPages)
            if (auto p = newPage(r, home, side, side); p && !(slot_ = place(p, cw, ch, s)) && p->live == 0)
                dropPage(p);
        if (slot_) select(*slot_);
    }
    if (!tex) tex = made(r, SDL_CreateTextureFromSurface(r, s));
    owner = tex ? &c : nullptr;
    serial = ++c.uploads_;
    if (tex) {
        c.live_.insert(this);
        if (!slot_) c.own_[tex] = this;
        // Pictures from files can be read again for another renderer: keep one copy, not two.
        if (!file.empty() || !keepPixels) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    return tex;
}

void Texture::drawnAfter(TextureCache& c, SDL_Texture* before, SDL_Texture*& from, SDL_Rect& src) {
    if (!slot_ || owner != &c || !before || before == from) return;
    auto on = [](const Slot& s, SDL_Texture* t) { return s.page->tex == t; };
    const Slot* cur = on(*slot_, from) ? slot_.get() : nullptr;
    for (auto& cp : copies_)
        if (!cur && on(*cp, from)) cur = cp.get();
    if (!cur) return;
    auto take = [&](const Slot& s) {
        src.x += s.cell.x - cur->cell.x;
        src.y += s.cell.y - cur->cell.y;
        from = before;
    };
    if (on(*slot_, before)) return take(*slot_);
    for (auto& cp : copies_)
        if (on(*cp, before)) return take(*cp);
    if (copies_.size() >= kMaxCopies || slot_->cell.w > kMaxRoomCell || slot_->cell.h > kMaxRoomCell) return;
    if (!surface && file.empty()) return; // a text: no pixels to copy (its owner rasterises again)
    if (auto p = pageOf(*c.pages_, before)) {
        SDL_Point at{};
        if (p->around && p->holder && !p->find(slot_->cell.w, slot_->cell.h, at)) {
            p->holder->askRoom(this, slot_->cell.w, slot_->cell.h); // more room beside it
            return;
        }
        const int most = p->around ? kMaxRoomCell : kMaxCopyCell;
        if (slot_->cell.w <= most && slot_->cell.h <= most &&
            std::find(wishes_.begin(), wishes_.end(), before) == wishes_.end())
            wishes_.push_back(before);
    } else if (auto big = c.own_.find(before); big != c.own_.end()) {
        big->second->askRoom(this, slot_->cell.w, slot_->cell.h);
    }
}

void Texture::makeWishedCopies() {
    // Copies are made between frames' listings; which one a draw takes is the replay's choice.
    SDL_Texture* const keptTex = tex;
    const int keptX = ox, keptY = oy;
    for (SDL_Texture* page : wishes_) {
        bool has = slot_->page->tex == page;
        for (auto& cp : copies_)
            has = has || cp->page->tex == page;
        if (!has) copyInto(page);
    }
    wishes_.clear();
    tex = keptTex;
    ox = keptX;
    oy = keptY;
}

void Texture::askRoom(const Texture* by, int cw, int ch) {
    if (!tex || !owner || (slot_ && slot_->page->holder != this)) return;
    if (!surface && file.empty()) return; // nothing to make it from again
    for (const Room& r : rooms_)
        if (r.by == by) return;
    // The pictures asking stand side by side in a strip as high as the tallest of them.
    int sumW = cw, maxH = ch;
    for (const Room& r : rooms_)
        sumW += r.w, maxH = std::max(maxH, r.h);
    const int mw = roundUp(w + 2 * kPad), mh = roundUp(h + 2 * kPad);
    if (std::max(mw, sumW) > kMaxAround || mh + maxH > kMaxAround) return;
    rooms_.push_back({by, cw, ch});
    if (wantsRoom_) return;
    wantsRoom_ = true;
    // Its pixels went after the upload: read them again on a worker, not in this frame.
    if (!surface && !pending_ && kWorkerThreads) {
        pending_ = std::make_shared<Pending>();
        pending_->file = file;
        pool().add(pending_);
    }
}

bool Texture::roomReady() {
    if (surface || !pending_) return true;
    std::lock_guard<std::mutex> lock(pending_->m);
    return pending_->state == Pending::Done;
}

void Texture::makeRoom(TextureCache& c) {
    wantsRoom_ = false;
    SDL_Surface* s = pixels();
    if (!s) return;
    const int cw = roundUp(s->w + 2 * kPad), ch = roundUp(s->h + 2 * kPad);
    int sumW = 0, maxH = 0;
    for (const Room& r : rooms_)
        sumW += r.w, maxH = std::max(maxH, r.h);
    auto p = newPage(c.r_, *c.pages_, std::max(cw, sumW), ch + maxH);
    std::unique_ptr<Slot> slot = p ? place(p, cw, ch, s) : nullptr;
    if (!slot) {
        if (p && p->live == 0) dropPage(p);
    } else if (slot_) {
        // Moving to a larger page: the copies in the old one go with it, and are made again here.
        std::shared_ptr<Page> old = slot_->page;
        old->holder = nullptr;
        // Items listed earlier in this frame may draw copies from it: it goes after the frame.
        auto& list = c.pages_->list;
        list.erase(std::remove(list.begin(), list.end(), old), list.end());
        old->retired = true;
        c.pages_->retired.push_back(old);
        freeCell(*slot_);
        slot_ = std::move(slot);
        p->around = true;
        p->holder = this;
        select(*slot_);
        serial = ++c.uploads_;
        c.dropCopiesOn(old.get());
    } else {
        p->around = true;
        p->holder = this;
        c.own_.erase(tex);
        SDL_DestroyTexture(tex);
        slot_ = std::move(slot);
        select(*slot_);
        serial = ++c.uploads_;
    }
    if (!file.empty() || !keepPixels) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
}

TextureCache::TextureCache(SDL_Renderer* r) : r_(r), pages_(std::make_unique<Pages>()) {}

TextureCache::~TextureCache() {
    for (Texture* t : live_) {
        t->copies_.clear(); // their pages go below
        if (t->slot_)
            t->slot_.reset();
        else
            SDL_DestroyTexture(t->tex);
        t->tex = nullptr;
        t->owner = nullptr;
        t->ox = t->oy = 0;
        t->wantsRoom_ = false;
        t->wishes_.clear();
    }
    live_.clear();
    own_.clear();
    const std::vector<std::shared_ptr<Page>> gone = pages_->list;
    for (auto& p : gone)
        dropPage(p);
    countFrame(); // the retired ones
}

void TextureCache::setPacking(bool pack) {
    packs_ = pack;
}

bool TextureCache::packs() {
    if (packs_ >= 0) return packs_;
    SDL_RendererInfo info{};
    bool yes = r_ && SDL_GetRendererInfo(r_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE) &&
               std::strcmp(info.name, "software") != 0 &&
               (info.max_texture_width == 0 || info.max_texture_width >= kPageSide) &&
               (info.max_texture_height == 0 || info.max_texture_height >= kPageSide);
    if (std::getenv("HOISTLING_NO_ATLAS")) yes = false; // for comparing with and without
    packs_ = yes;
    return yes;
}

void TextureCache::countFrame() {
    ++frames_;
    for (auto& p : pages_->retired)
        if (p->tex) SDL_DestroyTexture(p->tex), p->tex = nullptr;
    pages_->retired.clear();
}

void TextureCache::dropCopiesOn(const void* page) {
    for (Texture* t : live_)
        for (size_t i = t->copies_.size(); i-- > 0;)
            if (t->copies_[i]->page.get() == page) {
                const bool shown = t->tex == t->copies_[i]->page->tex;
                freeCell(*t->copies_[i]);
                t->copies_.erase(t->copies_.begin() + std::ptrdiff_t(i));
                if (shown) t->select(*t->slot_);
            }
}

TextureCache::Usage TextureCache::usage() const {
    Usage u;
    for (const Texture* t : live_) {
        ++u.pictures;
        if (!t->slot_) u.ownBytes += size_t(t->w) * size_t(t->h) * 4;
    }
    for (const auto& p : pages_->list) {
        ++u.pages;
        u.pageBytes += size_t(p->w) * size_t(p->h) * 4;
    }
    return u;
}

} // namespace hl
