// The game's icon from its own art, drawn with SDL surfaces (no renderer or window needed).
#include "platform/sdl/icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace hl {

namespace {

constexpr const char* kCar = "art/lift1_active_2x.png";
constexpr const char* kRider = "art/man25_anim_2x.png"; // first frame: a rider facing us
constexpr int kRiderFrameW = 60, kRiderFrameH = 70;

SDL_Surface* loadRGBA(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

// A rounded tile with a vertical sky gradient.
void paintTile(SDL_Surface* dst) {
    const int n = dst->w;
    const float r = float(n) * 0.18f;
    SDL_LockSurface(dst);
    for (int y = 0; y < n; ++y) {
        const float t = float(y) / float(std::max(1, n - 1));
        const Uint8 cr = Uint8(60 + 70 * t), cg = Uint8(120 + 80 * t), cb = Uint8(235 - 10 * t);
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < n; ++x) {
            // Coverage of the rounded corners, softened over one pixel.
            const float cx = std::clamp(float(x) + 0.5f, r, float(n) - r);
            const float cy = std::clamp(float(y) + 0.5f, r, float(n) - r);
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            const float a = std::clamp(r - d + 0.5f, 0.f, 1.f);
            row[x] = SDL_MapRGBA(dst->format, cr, cg, cb, Uint8(255 * a));
        }
    }
    SDL_UnlockSurface(dst);
}

// A smooth (bilinear) copy of part of src at w x h, or null.
SDL_Surface* scaled(SDL_Surface* src, const SDL_Rect* from, int w, int h) {
    const SDL_Rect part = from ? *from : SDL_Rect{0, 0, src->w, src->h};
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = cut && out;
    if (ok) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_Rect p = part;
        ok = SDL_BlitSurface(src, &p, cut, nullptr) == 0 &&
             SDL_SoftStretchLinear(cut, nullptr, out, nullptr) == 0;
    }
    SDL_FreeSurface(cut);
    if (!ok) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

void blitFit(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, SDL_Rect to) {
    if (SDL_Surface* s = scaled(src, from, to.w, to.h)) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, dst, &to);
        SDL_FreeSurface(s);
    }
}

} // namespace

SDL_Surface* makeAppIcon(const std::string& assetRoot, int size) {
    if (size <= 0) return nullptr;
    const std::string root = assetRoot.empty() ? std::string(".") : assetRoot;
    SDL_Surface* car = loadRGBA(root + "/" + kCar);
    if (!car) return nullptr;
    SDL_Surface* rider = loadRGBA(root + "/" + kRider);
    // Drawn at 256 and scaled down once, so the small sizes stay smooth.
    const int big = 256;
    SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, big, big, 32, SDL_PIXELFORMAT_RGBA32);
    if (!tile) {
        SDL_FreeSurface(car);
        SDL_FreeSurface(rider);
        return nullptr;
    }
    paintTile(tile);
    SDL_SetSurfaceBlendMode(tile, SDL_BLENDMODE_BLEND);
    const int carW = big * 70 / 100, carH = carW * car->h / std::max(1, car->w);
    const SDL_Rect carAt{(big - carW) / 2, (big - carH) / 2, carW, carH};
    blitFit(car, nullptr, tile, carAt);
    if (rider && rider->w >= kRiderFrameW && rider->h >= kRiderFrameH) {
        const SDL_Rect frame{0, 0, kRiderFrameW, kRiderFrameH};
        const int rh = carH * 62 / 100, rw = rh * kRiderFrameW / kRiderFrameH;
        blitFit(rider, &frame, tile, {(big - rw) / 2, carAt.y + carH * 12 / 100, rw, rh});
    }
    SDL_FreeSurface(car);
    SDL_FreeSurface(rider);
    // Halved step by step, so the small sizes stay smooth rather than skipping pixels.
    SDL_Surface* cur = tile;
    while (cur && cur->w / 2 >= size) {
        SDL_Surface* half = scaled(cur, nullptr, cur->w / 2, cur->h / 2);
        SDL_FreeSurface(cur);
        cur = half;
    }
    SDL_Surface* out = cur && cur->w != size ? scaled(cur, nullptr, size, size) : cur;
    if (out != cur) SDL_FreeSurface(cur);
    return out;
}

bool writeIconTheme(const std::string& assetRoot, const std::string& dir) {
    namespace fs = std::filesystem;
    bool ok = true;
    for (int n : kIconSizes) {
        SDL_Surface* s = makeAppIcon(assetRoot, n);
        if (!s) return false;
        const fs::path d = fs::path(dir) / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        std::error_code ec;
        fs::create_directories(d, ec);
        ok = IMG_SavePNG(s, (d / "hoistling.png").string().c_str()) == 0 && ok;
        SDL_FreeSurface(s);
    }
    return ok;
}

} // namespace hl
