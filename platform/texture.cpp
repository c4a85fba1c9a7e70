// Pictures: decoded pixels kept on the CPU side, GPU textures made per renderer on first draw.
#include "platform/texture.h"

#include <SDL.h>

#include <unordered_set>
#include <vector>

namespace hl {

namespace {
// Every texture holding an SDL texture, so one renderer's can be freed before it goes.
// Never freed, so textures kept in static objects may still be destroyed at exit.
std::unordered_set<Texture*>& withGpu() {
    static auto* set = new std::unordered_set<Texture*>;
    return *set;
}
} // namespace

Texture::~Texture() {
    if (tex) {
        SDL_DestroyTexture(tex);
        withGpu().erase(this);
    }
    if (surface) SDL_FreeSurface(surface);
}

SDL_Texture* Texture::forRenderer(SDL_Renderer* r) {
    if (!r || !surface) return nullptr;
    if (tex && owner == r) return tex;
    if (tex) SDL_DestroyTexture(tex);
    tex = SDL_CreateTextureFromSurface(r, surface);
    owner = tex ? r : nullptr;
    if (tex)
        withGpu().insert(this);
    else
        withGpu().erase(this);
    return tex;
}

void Texture::releaseRenderer(SDL_Renderer* r) {
    if (!r) return;
    std::vector<Texture*> mine;
    for (Texture* t : withGpu())
        if (t->owner == r) mine.push_back(t);
    for (Texture* t : mine) {
        SDL_DestroyTexture(t->tex);
        t->tex = nullptr;
        t->owner = nullptr;
        withGpu().erase(t);
    }
}

} // namespace hl
