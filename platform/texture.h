// A picture: its size, its pixels (decoded on demand, on a worker thread when asked ahead), and the
// GPU texture made from them on first draw. On a hardware renderer small pictures share atlas pages,
// so a frame binds a handful of textures rather than one per object.
#pragma once

#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace hl {

struct Texture {
    std::string path;               // the file it came from ("" for generated ones)
    std::string file;               // where its pixels can be read again ("" when only `surface` has them)
    int w = 0, h = 0;               // pixels
    SDL_Surface* surface = nullptr; // the decoded pixels; dropped after upload when `file` can give them back
    SDL_Texture* tex = nullptr;     // made lazily for `owner` (an atlas page shared with others, or its own)
    SDL_Renderer* owner = nullptr;
    int ox = 0, oy = 0;  // where its pixels sit in `tex`
    bool opaque = false; // every pixel fully opaque (known once decoded): drawn without blending
    // Changes whenever `tex` gets new pixels for this picture (never reused), so a frame that draws
    // the same cell of an atlas page can tell whether it still shows the same picture.
    unsigned long long serial = 0;

    Texture();
    ~Texture(); // frees both
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The SDL texture for this renderer, made (or remade) on demand; src rects add ox, oy.
    SDL_Texture* forRenderer(SDL_Renderer* r);
    // The pixels, decoded now if they are not yet (waits for a decode already under way); null when
    // the file cannot be decoded.
    SDL_Surface* pixels();
    // Starts decoding `file` on a worker thread, so the first draw finds the pixels ready.
    void prefetch();
    // Frees every SDL texture made for r (call before r is destroyed; the pixels stay or can be
    // read again).
    static void releaseRenderer(SDL_Renderer* r);

    // Decodes a picture file into the renderers' pixel layout, refusing pictures over kMaxSide.
    static SDL_Surface* decode(const std::string& file, std::string& error);
    // Reads a PNG's size from its header without decoding it; false when it is not a PNG.
    static bool pngSize(const std::string& file, int& w, int& h);
    static constexpr int kMaxSide = 8192;

    struct Pending;
    struct Slot;

  private:
    std::shared_ptr<Pending> pending_; // a decode on a worker thread
    std::unique_ptr<Slot> slot_;       // its place in an atlas page
    bool failed_ = false;              // the file did not decode: not tried again
    void dropSlot();
};

} // namespace hl
