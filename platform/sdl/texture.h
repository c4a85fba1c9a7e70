// A picture: its size, its pixels (decoded on demand, on a worker thread when asked ahead), and the
// GPU texture made from them on first draw. On a hardware renderer small pictures share atlas pages,
// so a frame binds a handful of textures rather than one per object.
#pragma once

#include <SDL_rect.h>

#include <memory>
#include <string>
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

struct Texture {
    std::string path;               // the file it came from ("" for generated ones)
    std::string file;               // where its pixels can be read again ("" when only `surface` has them)
    int w = 0, h = 0;               // pixels
    SDL_Surface* surface = nullptr; // the decoded pixels; dropped after upload when `file` can give them back
    SDL_Texture* tex = nullptr;     // made lazily for `owner` (an atlas page shared with others, or its own)
    SDL_Renderer* owner = nullptr;
    int ox = 0, oy = 0;  // where its pixels sit in `tex`
    bool opaque = false; // every pixel fully opaque (known once decoded): drawn without blending
    // The box of its pixels that are not fully transparent, once decoded (until then w < 0: all).
    SDL_Rect shown{0, 0, -1, -1};
    // Whether `surface` stays after upload when there is no file to read it from again (a text's
    // owner can rasterise it again instead).
    bool keepPixels = true;
    // Changes whenever `tex` gets new pixels for this picture (never reused), so a frame that draws
    // the same cell of an atlas page can tell whether it still shows the same picture.
    unsigned long long serial = 0;
    // For the sheet last cut from it (made on its first draw, while its pixels are at hand).
    std::shared_ptr<const FrameDiffs> frameDiffs;

    Texture();
    ~Texture(); // frees both
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The SDL texture for this renderer, made (or remade) on demand; src rects add ox, oy. `near` is
    // the texture drawn just before: a small picture goes into (or gets a copy in) that atlas page
    // when it can, so a run of pictures drawn together binds one texture.
    SDL_Texture* forRenderer(SDL_Renderer* r, SDL_Texture* near = nullptr);
    // The pixels, decoded now if they are not yet (waits for a decode already under way); null when
    // the file cannot be decoded.
    SDL_Surface* pixels();
    // Starts decoding `file` on a worker thread, so the first draw finds the pixels ready.
    void prefetch();
    // Whether decoded pixels are held in memory, or are being decoded, apart from any GPU copy.
    bool holdsPixels() const;
    // Frees the GPU copy and the decoded pixels of a picture that can be read again from its file,
    // unless it was drawn in the last `idleFrames` frames or a decode of it is still under way. Its
    // size, whether it is opaque and its frame differences are kept.
    void releaseIdle(unsigned idleFrames);
    // Counts a frame drawn, for releaseIdle.
    static void countFrame();
    // Frees every SDL texture made for r (call before r is destroyed; the pixels stay or can be
    // read again).
    static void releaseRenderer(SDL_Renderer* r);
    // Whether small pictures share atlas pages on r (by default: on hardware renderers only).
    static void setPacking(SDL_Renderer* r, bool pack);

    // Decodes a picture file into the renderers' pixel layout, refusing pictures over kMaxSide.
    static SDL_Surface* decode(const std::string& file, std::string& error);
    // Reads a PNG's size from its header without decoding it; false when it is not a PNG.
    static bool pngSize(const std::string& file, int& w, int& h);
    static constexpr int kMaxSide = 8192;

    struct Pending;
    struct Slot;

  private:
    std::shared_ptr<Pending> pending_;          // a decode on a worker thread
    std::unique_ptr<Slot> slot_;                // its place in an atlas page
    std::vector<std::unique_ptr<Slot>> copies_; // copies of a small picture in other pages
    bool failed_ = false;                       // the file did not decode: not tried again
    unsigned long long usedAt_ = 0;             // the frame it was last drawn in (0: never)
    void dropSlot();
    void select(const Slot& s); // draws from that page's copy
    bool copyInto(SDL_Texture* page);
    void dropGpu(); // frees the GPU copy, if any
};

} // namespace hl
