// A picture: its size, its pixels (decoded on demand, on a worker thread when asked ahead), and the
// GPU texture made from them on first draw. On a hardware renderer small pictures share atlas pages,
// so a frame binds a handful of textures rather than one per object.
#pragma once

#include <SDL_rect.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace hl {

// Where the frames of a sheet cut from a picture differ from their neighbours, so a sprite stepping
// to the next (or previous) frame repaints only those parts of itself.
struct FrameDiffs {
    int frameW = 0, frameH = 0, columns = 1, frames = 0;
    // next[f]: the boxes (frame pixels) where frame f and frame f + 1 differ; the last frame is
    // compared with the first.
    std::vector<std::vector<SDL_Rect>> next;
    // shown[f]: the box (frame pixels, reaching a pixel past the frame's edges where a neighbour's
    // pixels bleed in when filtered) outside which frame f is wholly transparent; empty when it is
    // all transparent.
    std::vector<SDL_Rect> shown;
    // Computed from the picture's pixels, in bands `band` pixels wide.
    static std::shared_ptr<const FrameDiffs> compute(const SDL_Surface* s, int frameW, int frameH,
                                                     int columns, int frames, int band = 32);
    // The boxes for a step from frame a to frame b (0-based); null when they are not neighbours.
    const std::vector<SDL_Rect>* between(int a, int b) const;
};

class TextureCache;

struct Texture {
    std::string path;               // the file it came from ("" for generated ones)
    std::string file;               // where its pixels can be read again ("" when only `surface` has them)
    int w = 0, h = 0;               // pixels
    SDL_Surface* surface = nullptr; // the decoded pixels; dropped after upload when `file` can give them back
    SDL_Texture* tex = nullptr;     // made lazily for `owner` (an atlas page shared with others, or its own)
    TextureCache* owner = nullptr;
    int ox = 0, oy = 0;  // where its pixels sit in `tex`
    bool opaque = false; // every pixel fully opaque (known once decoded): drawn without blending
    // The box of its pixels that are not fully transparent, once decoded (until then w < 0: all).
    SDL_Rect shown{0, 0, -1, -1};
    // Whether `surface` stays after upload when there is no file to read it from again (a text's
    // owner can rasterise it again instead).
    bool keepPixels = true;
    // Changes whenever `tex` gets new pixels for this picture (never reused within its owner), so a
    // frame that draws the same cell of an atlas page can tell whether it still shows the same picture.
    unsigned long long serial = 0;
    // For the sheet last cut from it (made on its first draw, while its pixels are at hand).
    std::shared_ptr<const FrameDiffs> frameDiffs;

    Texture();
    ~Texture(); // frees both
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The SDL texture on the cache's renderer, made (or remade) on demand; src rects add ox, oy.
    // `near` is the texture drawn just before: a small picture goes into (or gets a copy in) that
    // atlas page when it can, so a run of pictures drawn together binds one texture.
    SDL_Texture* forRenderer(TextureCache& c, SDL_Texture* near = nullptr);
    // As a frame is drawn, in its final order: when `before` was the texture drawn just before,
    // draws this picture from its copy there if it has one (`from` and `src` change to it); else
    // the copy is made at its next draw, and a large picture `before` with a texture of its own is
    // given room for it. The pixels are the same either way; only the textures bound change.
    void drawnAfter(TextureCache& c, SDL_Texture* before, SDL_Texture*& from, SDL_Rect& src);
    // The pixels, decoded now if they are not yet (waits for a decode already under way); null when
    // the file cannot be decoded.
    SDL_Surface* pixels();
    // Starts decoding `file` on a worker thread, so the first draw finds the pixels ready.
    void prefetch();
    // Whether decoded pixels are held in memory, or are being decoded, apart from any GPU copy.
    bool holdsPixels() const;
    // Frees the GPU copy and the decoded pixels of a picture that can be read again from its file,
    // unless it was drawn in the last `idleFrames` frames of its owner or a decode of it is still
    // under way. Its size, whether it is opaque and its frame differences are kept.
    void releaseIdle(unsigned idleFrames);

    // Decodes a picture file into the renderers' pixel layout, refusing pictures over kMaxSide.
    static SDL_Surface* decode(const std::string& file, std::string& error);
    // Reads a PNG's size from its header without decoding it; false when it is not a PNG.
    static bool pngSize(const std::string& file, int& w, int& h);
    static constexpr int kMaxSide = 8192;

    struct Pending;
    struct Slot;
    friend class TextureCache;

  private:
    std::shared_ptr<Pending> pending_;          // a decode on a worker thread
    std::unique_ptr<Slot> slot_;                // its place in an atlas page
    std::vector<std::unique_ptr<Slot>> copies_; // copies of a small picture in other pages
    bool failed_ = false;                       // the file did not decode: not tried again
    unsigned long long usedAt_ = 0;             // the frame it was last drawn in (0: never)
    void dropSlot();
    void select(const Slot& s); // draws from that page's copy
    bool copyInto(SDL_Texture* page);
    // A large picture with a texture of its own that small pictures are drawn right after is moved
    // into a page of its own size plus a strip for their copies, so the pair binds one texture. It
    // is asked for while a frame is drawn and done at its next draw, once its pixels are at hand.
    bool wantsRoom_ = false;
    struct Room {
        const Texture* by;
        int w, h; // its cell
    };
    std::vector<Room> rooms_; // the pictures it is asked to make room for
    void askRoom(const Texture* by, int cw, int ch);
    bool roomReady();
    void makeRoom(TextureCache& c);
    // Pages this small picture was drawn right after without a copy there: made at its next draw.
    std::vector<SDL_Texture*> wishes_;
    void makeWishedCopies();
    void dropGpu(); // frees the GPU copy, if any
};

// What one SDL renderer holds of the pictures: their textures, its atlas pages, whether it packs, and
// the frames drawn on it. Made with the canvas that draws on the renderer; its destructor frees every
// texture made here (the pictures keep their sizes, and their pixels stay or can be read again), so
// it must go before the renderer does.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* r);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    SDL_Renderer* sdl() const { return r_; }
    // Counts a frame drawn, for Texture::releaseIdle (before it is listed).
    void countFrame();
    unsigned long long frames() const { return frames_; }
    // Whether small pictures share atlas pages (by default: on hardware renderers only).
    void setPacking(bool pack);
    bool packs();
    // Pictures holding a texture here, atlas pages, and the bytes of texture those take (four a
    // texel: what the renderer keeps whether a texel is used or not).
    struct Usage {
        size_t pictures = 0, pages = 0;
        size_t ownBytes = 0, pageBytes = 0;
    };
    Usage usage() const;

    struct Pages; // the atlas pages (texture.cpp)

  private:
    // Frees every picture's copies in that page (a large picture moved out of it).
    void dropCopiesOn(const void* page);
    friend struct Texture;
    SDL_Renderer* r_;
    unsigned long long frames_ = 1; // from 1: a picture never drawn was drawn at 0
    unsigned long long uploads_ = 0;
    int packs_ = -1; // unknown until asked
    std::unordered_set<Texture*> live_;
    std::unordered_map<SDL_Texture*, Texture*> own_; // pictures with textures of their own
    std::unique_ptr<Pages> pages_;
};

} // namespace hl
