// A loaded picture: the decoded pixels, and the GPU texture made from them on first draw.
#pragma once

#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace hl {

struct Texture {
    std::string path;               // the file it came from ("" for generated ones)
    int w = 0, h = 0;               // pixels
    SDL_Surface* surface = nullptr; // kept so a texture can be made for any renderer (offscreen shots)
    SDL_Texture* tex = nullptr;     // made lazily for `owner`
    SDL_Renderer* owner = nullptr;
    ~Texture(); // frees both
    // The SDL texture for this renderer, made (or remade) on demand.
    SDL_Texture* forRenderer(SDL_Renderer* r);
    // Frees every SDL texture made for r (call before r is destroyed; the pixels stay).
    static void releaseRenderer(SDL_Renderer* r);
};

} // namespace hl
