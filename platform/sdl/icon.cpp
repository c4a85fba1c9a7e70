// The game's icon: the generator's own icon art, or, when an older asset root lacks it, one put
// together from the lift and rider art. SDL surfaces only (no renderer or window needed).
#include "platform/sdl/icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace hl {

namespace {

// Largest first: every size is shrunk from the most detail there is.
constexpr const char* kIconArt[] = {"art/app_icon_2x.png", "art/app_icon.png"};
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

// The source pixels each output pixel covers along one axis, with their shares of it.
struct Tap {
    int src;
    float w;
};
std::vector<std::vector<Tap>> areaTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    const double r = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        const double a = i * r, b = (i + 1) * r;
        for (int j = int(a); j < from && j < b; ++j) {
            const double w = std::min(b, j + 1.0) - std::max(a, double(j));
            if (w > 1e-9) taps[size_t(i)].push_back({j, float(w / r)});
        }
    }
    return taps;
}

// An area-averaged RGBA32 copy of src at w x h, shrinking only. Colours are weighted by alpha so the
// transparent corners (black at zero alpha) do not darken the tile's rim.
SDL_Surface* shrunk(SDL_Surface* src, int w, int h) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    const auto tx = areaTaps(src->w, w), ty = areaTaps(src->h, h);
    std::vector<float> row(size_t(w) * 4);
    SDL_LockSurface(src);
    SDL_LockSurface(out);
    for (int y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0.f);
        for (const Tap& vy : ty[size_t(y)]) {
            const auto* in = static_cast<const Uint8*>(src->pixels) + vy.src * src->pitch;
            for (int x = 0; x < w; ++x) {
                float* acc = &row[size_t(x) * 4];
                for (const Tap& vx : tx[size_t(x)]) {
                    const Uint8* p = in + vx.src * 4;
                    const float wa = vy.w * vx.w * float(p[3]);
                    acc[0] += wa * float(p[0]);
                    acc[1] += wa * float(p[1]);
                    acc[2] += wa * float(p[2]);
                    acc[3] += wa;
                }
            }
        }
        auto* o = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x) {
            const float* acc = &row[size_t(x) * 4];
            const float a = acc[3];
            for (int k = 0; k < 3; ++k)
                o[x * 4 + k] = a > 0 ? Uint8(std::clamp(acc[k] / a + 0.5f, 0.f, 255.f)) : 0;
            o[x * 4 + 3] = Uint8(std::clamp(a + 0.5f, 0.f, 255.f));
        }
    }
    SDL_UnlockSurface(out);
    SDL_UnlockSurface(src);
    return out;
}

// The icon art at its largest, or null when the asset root has none.
SDL_Surface* loadIconArt(const std::string& root) {
    for (const char* rel : kIconArt)
        if (SDL_Surface* s = loadRGBA(root + "/" + rel)) return s;
    return nullptr;
}

// The stand-in icon from the lift and a rider, at 256 x 256, or null without the lift art.
SDL_Surface* composedIcon(const std::string& root) {
    SDL_Surface* car = loadRGBA(root + "/" + kCar);
    if (!car) return nullptr;
    SDL_Surface* rider = loadRGBA(root + "/" + kRider);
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
    return tile;
}

std::string rootOf(const std::string& assetRoot) {
    return assetRoot.empty() ? std::string(".") : assetRoot;
}

} // namespace

SDL_Surface* loadAppIcon(const std::string& assetRoot) {
    const std::string root = rootOf(assetRoot);
    if (SDL_Surface* s = loadIconArt(root)) return s;
    return composedIcon(root);
}

SDL_Surface* makeAppIcon(const std::string& assetRoot, int size) {
    if (size <= 0) return nullptr;
    SDL_Surface* big = loadAppIcon(assetRoot);
    if (!big || (big->w == size && big->h == size)) return big;
    SDL_Surface* out =
        big->w > size && big->h > size ? shrunk(big, size, size) : scaled(big, nullptr, size, size);
    SDL_FreeSurface(big);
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
