// Compares two screenshots of the same moment (a window's and the headless backend's):
//
//   shotdiff WINDOW.png HEADLESS.png DIFF.png [MAX_CHANNEL_DIFF [MAX_SHARE_PERCENT]]
//
// A pixel differs when one of its colour channels differs by more than MAX_CHANNEL_DIFF (of 255);
// the pictures match when no more than MAX_SHARE_PERCENT of their pixels differ. Prints one line;
// on a mismatch writes DIFF.png (the differing pixels red over a faded copy of the headless shot)
// and exits 1. Exits 2 when a picture cannot be read or the sizes differ.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

SDL_Surface* load(const char* file) {
    SDL_Surface* s = IMG_Load(file);
    if (!s) {
        std::fprintf(stderr, "shotdiff: cannot read %s: %s\n", file, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

Uint32 at(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           size_t(y) * size_t(s->pitch))[x];
}

int channelDiff(Uint32 a, Uint32 b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return d;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: shotdiff WINDOW.png HEADLESS.png DIFF.png [MAX_CHANNEL_DIFF [MAX_SHARE_PERCENT]]\n");
        return 2;
    }
    const int maxDiff = argc > 4 ? std::atoi(argv[4]) : 32;
    const double maxShare = argc > 5 ? std::atof(argv[5]) : 0.5;
    SDL_Surface* a = load(argv[1]);
    SDL_Surface* b = load(argv[2]);
    if (!a || !b) return 2;
    if (a->w != b->w || a->h != b->h) {
        std::printf("sizes differ: %dx%d in the window, %dx%d headless\n", a->w, a->h, b->w, b->h);
        return 2;
    }
    SDL_Surface* diff = SDL_CreateRGBSurfaceWithFormat(0, a->w, a->h, 32, SDL_PIXELFORMAT_ARGB8888);
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* out =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(diff->pixels) + size_t(y) * size_t(diff->pitch));
        for (int x = 0; x < a->w; ++x) {
            const Uint32 pa = at(a, x, y), pb = at(b, x, y);
            const int d = channelDiff(pa, pb);
            worst = std::max(worst, d);
            if (d > maxDiff) {
                ++differing;
                out[x] = 0xffff0000;
            } else {
                // The headless shot, faded, so the red marks show where they are.
                const Uint32 g = (((pb >> 16) & 0xff) + ((pb >> 8) & 0xff) + (pb & 0xff)) / 3;
                const Uint32 v = 128 + g / 2;
                out[x] = 0xff000000 | (v << 16) | (v << 8) | v;
            }
        }
    }
    const double share = 100.0 * double(differing) / (double(a->w) * double(a->h));
    const bool match = share <= maxShare;
    std::printf(
        "%s: %.3f%% of the pixels differ by more than %d (at most %.3f%% may), the largest difference %d\n",
        match ? "match" : "MISMATCH", share, maxDiff, maxShare, worst);
    if (!match && IMG_SavePNG(diff, argv[3]) != 0)
        std::fprintf(stderr, "shotdiff: cannot write %s\n", argv[3]);
    SDL_FreeSurface(diff);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return match ? 0 : 1;
}
