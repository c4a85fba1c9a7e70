/*
 * Wraps picture files and PNG bytes in Texture objects, and serves text measuring and offscreen
 * canvases from one Fonts object, so both use the same fonts. A picture loaded by path often
 * carries only its size at first; Texture decodes its pixels when they are needed. One shared
 * instance serves the process.
 */
#include "platform/sdl/sdl_drawing.h"

#include "platform/sdl/fonts.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace hl {

namespace {

class SdlDrawing : public Drawing {
  public:
    std::shared_ptr<Texture> load(const std::string& path, const std::string& file, int& w, int& h,
                                  bool* fromHeader, std::string& why) override {
        auto t = std::make_shared<Texture>();
        t->path = path;
        t->file = file;
        // A negative side means the size is unknown: the PNG header is tried first, and only a
        // file it can't size is decoded whole. With a known size the file isn't opened here, so a
        // missing one fails later.
        if (w < 0 || h < 0) {
            if (Texture::pngSize(file, w, h)) {
                if (w > Texture::kMaxSide || h > Texture::kMaxSide) {
                    why = "larger than " + std::to_string(Texture::kMaxSide) + " pixels";
                    return nullptr;
                }
                if (fromHeader) *fromHeader = true;
            } else {
                SDL_Surface* surf = Texture::decode(file, why);
                if (!surf) return nullptr;
                // The texture owns this surface now and frees it, so the first draw needs no
                // second decode.
                t->surface = surf;
                w = surf->w;
                h = surf->h;
            }
        }
        t->w = w;
        t->h = h;
        return t;
    }

    std::shared_ptr<Texture> decodePng(const std::string& bytes, std::string& why) override {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* surf = rw ? IMG_LoadPNG_RW(rw) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!surf) {
            why = std::string("could not be decoded: ") + IMG_GetError();
            return nullptr;
        }
        // With no file set, releaseIdle() leaves this texture alone, as its pixels could not be
        // read again.
        auto t = std::make_shared<Texture>();
        t->w = surf->w;
        t->h = surf->h;
        t->surface = surf;
        return t;
    }

    int width(const Texture& t) const override { return t.w; }
    int height(const Texture& t) const override { return t.h; }
    const std::string& path(const Texture& t) const override { return t.path; }
    void prefetch(Texture& t) override { t.prefetch(); }
    void releaseIdle(Texture& t, unsigned idleFrames) override { t.releaseIdle(idleFrames); }

    TextMetrics measureText(const std::string& text, const std::string& font, float size,
                            float wrapWidth) override {
        return fonts_.measure(text, font, size, wrapWidth);
    }

    std::unique_ptr<Canvas> offscreen(int w, int h) override { return Renderer::offscreen(w, h, &fonts_); }

    Fonts& fonts() { return fonts_; }

  private:
    Fonts fonts_;
};

} // namespace

Drawing& sdlDrawing() {
    static SdlDrawing d;
    return d;
}

Fonts& fontsOf(Drawing& d) {
    // The pointer cast gives null for another kind of drawing instead of throwing.
    auto* sdl = dynamic_cast<SdlDrawing*>(&d);
    return (sdl ? *sdl : static_cast<SdlDrawing&>(sdlDrawing())).fonts();
}

} // namespace hl
