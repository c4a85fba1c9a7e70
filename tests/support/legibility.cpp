/*
 * Judges from rendered pixels whether text of a given colour shows and how it stands out from what
 * lies behind it. For the background, pixels close to the ink are left out of the text's box and
 * the median luminance of the rest is taken, ready for contrastRatio beside the ink's own
 * luminance. showsColour works the other way round and counts the pixels close to the ink. Both
 * readers clip the box to the surface and step four bytes a pixel, the layout loadRgba converts
 * to.
 */
#include "tests/support/legibility.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hl::test {

Rgb parseHex(const std::string& hex) {
    unsigned v = 0;
    // Any other length or first character leaves v at 0, which is black; "#FF8000" gives 1, 0.502,
    // 0.
    if (hex.size() == 7 && hex[0] == '#') v = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

double luminance(Rgb c) {
    auto lin = [](double x) { return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrastRatio(double la, double lb) {
    // Argument order doesn't matter: white and black give 1.05 / 0.05 = 21 either way, equal
    // luminances give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<double> backgroundLuminance(SDL_Surface* s, double x, double y, double w, double h, Rgb ink) {
    if (!s || s->format->BytesPerPixel != 4) return std::nullopt;
    const double pad = h / 8;
    const int x0 = std::max(0, static_cast<int>(std::floor(x - pad)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y - pad)));
    const int x1 = std::min(s->w, static_cast<int>(std::ceil(x + w + pad)));
    const int y1 = std::min(s->h, static_cast<int>(std::ceil(y + h + pad)));
    std::vector<double> lums;
    const auto* px = static_cast<const Uint8*>(s->pixels);
    for (int py = y0; py < y1; ++py)
        for (int pxX = x0; pxX < x1; ++pxX) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(px + py * s->pitch + pxX * 4), s->format, &r, &g, &b,
                        &a);
            if (a < 128) continue;
            const Rgb c{r / 255.0, g / 255.0, b / 255.0};
            const double d = std::abs(c.r - ink.r) + std::abs(c.g - ink.g) + std::abs(c.b - ink.b);
            // The distance sums three channels: against black ink a grey of 21 (0.247) is dropped,
            // one of 22 (0.259) is kept.
            if (d < 0.25) continue; // the text's own
            lums.push_back(luminance(c));
        }
    // Fewer than a tenth of the box left: the text covers its box, or it stands on clear pixels.
    const size_t box = static_cast<size_t>(std::max(1, (x1 - x0) * (y1 - y0)));
    if (lums.size() * 10 < box) return std::nullopt;
    // The list can't be empty here, as box is at least 1. A median keeps a few blended edge pixels
    // from shifting the result.
    std::nth_element(lums.begin(), lums.begin() + static_cast<long>(lums.size() / 2), lums.end());
    return lums[lums.size() / 2];
}

bool showsColour(SDL_Surface* s, double x, double y, double w, double h, Rgb ink) {
    if (!s) return false;
    const int x0 = std::max(0, static_cast<int>(x)), y0 = std::max(0, static_cast<int>(y));
    const int x1 = std::min(s->w, static_cast<int>(std::ceil(x + w))),
              y1 = std::min(s->h, static_cast<int>(std::ceil(y + h)));
    const auto* px = static_cast<const Uint8*>(s->pixels);
    int near = 0;
    for (int py = y0; py < y1; ++py)
        for (int pxX = x0; pxX < x1; ++pxX) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(px + py * s->pitch + pxX * 4), s->format, &r, &g, &b,
                        &a);
            const double d =
                std::abs(r / 255.0 - ink.r) + std::abs(g / 255.0 - ink.g) + std::abs(b / 255.0 - ink.b);
            if (d < 0.12) ++near;
        }
    // A glyph's stems at the least: a few pixels are not enough (they may be anything's).
    return near >= 6;
}

SDL_Surface* loadRgba(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return nullptr;
    // The caller owns the converted copy and must free it; it is null if the conversion fails.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return s;
}

} // namespace hl::test
