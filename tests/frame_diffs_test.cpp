// Where a sheet's frames differ and where each shows anything, checked against a pixel-by-pixel
// reading of the same sheets: the fast scan must find exactly the boxes the plain one does.
#include "platform/sdl/texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace hl {
namespace {

Uint32& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// The boxes, read one pixel at a time.
struct Plain {
    std::vector<std::vector<SDL_Rect>> next;
    std::vector<SDL_Rect> shown;
};

Plain plain(SDL_Surface* s, int fw, int fh, int cols, int frames, int band) {
    Plain p;
    auto ox = [&](int f) { return (f % cols) * fw; };
    auto oy = [&](int f) { return (f / cols) * fh; };
    for (int f = 0; f < frames; ++f) {
        const int g = (f + 1) % frames;
        std::vector<SDL_Rect> boxes;
        for (int x0 = 0; x0 < fw; x0 += band) {
            int l = fw, r = -1, t = fh, b = -1;
            for (int y = 0; y < fh; ++y)
                for (int x = x0; x < std::min(fw, x0 + band); ++x)
                    if (at(s, ox(f) + x, oy(f) + y) != at(s, ox(g) + x, oy(g) + y))
                        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            if (r >= 0) boxes.push_back({l, t, r - l + 1, b - t + 1});
        }
        p.next.push_back(boxes);
        int l = 1 << 20, r = -(1 << 20), t = 1 << 20, b = -(1 << 20);
        for (int y = std::max(0, oy(f) - 1); y < std::min(s->h, oy(f) + fh + 1); ++y)
            for (int x = std::max(0, ox(f) - 1); x < std::min(s->w, ox(f) + fw + 1); ++x)
                if (at(s, x, y) >> 24)
                    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        p.shown.push_back(r >= l ? SDL_Rect{l - ox(f), t - oy(f), r - l + 1, b - t + 1}
                                 : SDL_Rect{0, 0, 0, 0});
    }
    return p;
}

bool same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(FrameDiffs, FindTheSameBoxesAsAPixelByPixelReading) {
    // Frames 37 x 23 in 3 columns (the last row short), bands of 16 (the last one narrower): a
    // figure with a few moving parts, a frame equal to the next, an empty frame, and paint at the
    // very edges of a frame and of the sheet.
    const int fw = 37, fh = 23, cols = 3, frames = 8;
    struct Case {
        const char* name;
        unsigned seed;
        int band;
    } cases[] = {{"bands of 16", 1, 16}, {"one band", 2, 64}, {"bands of 1", 3, 1}, {"bands of 32", 4, 32}};
    for (const Case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, fw * cols, fh * 3, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0);
        std::mt19937 rng(c.seed);
        for (int f = 0; f < frames; ++f) {
            const int x0 = (f % cols) * fw, y0 = (f / cols) * fh;
            if (f == 5) continue; // all transparent
            for (int y = 4; y < 19; ++y)
                for (int x = 8; x < 29; ++x)
                    at(s, x0 + x, y0 + y) = 0xFF336699;
            if (f == 3) continue; // frame 2 -> 3 differs only where frame 2 moves
            for (int k = 0; k < 6; ++k)
                at(s, x0 + 1 + int(rng() % (fw - 2)), y0 + 1 + int(rng() % (fh - 2))) =
                    0x80000000u | (rng() & 0xFFFFFF);
            if (f == 1) at(s, x0, y0) = at(s, x0 + fw - 1, y0 + fh - 1) = 0xFFFFFFFF;
        }
        // The frame after 6 is 7; make them equal, so that step has no boxes at all.
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                at(s, (7 % cols) * fw + x, (7 / cols) * fh + y) =
                    at(s, (6 % cols) * fw + x, (6 / cols) * fh + y);

        auto d = FrameDiffs::compute(s, fw, fh, cols, frames, c.band);
        ASSERT_NE(d, nullptr) << c.name;
        const Plain want = plain(s, fw, fh, cols, frames, c.band);
        ASSERT_EQ(d->next.size(), size_t(frames)) << c.name;
        ASSERT_EQ(d->shown.size(), size_t(frames)) << c.name;
        EXPECT_TRUE(d->next[6].empty()) << c.name << ": equal frames";
        // Frame 5 is empty but for frame 1's corner diagonally beside it, which filtering bleeds in.
        EXPECT_TRUE(same(d->shown[5], {-1, -1, 1, 1})) << c.name << ": empty frame";
        for (int f = 0; f < frames; ++f) {
            ASSERT_EQ(d->next[f].size(), want.next[f].size()) << c.name << ", step " << f;
            for (size_t i = 0; i < want.next[f].size(); ++i)
                EXPECT_TRUE(same(d->next[f][i], want.next[f][i]))
                    << c.name << ", step " << f << ", box " << i;
            EXPECT_TRUE(same(d->shown[f], want.shown[f])) << c.name << ", frame " << f;
        }
        SDL_FreeSurface(s);
    }
}

TEST(FrameDiffs, RefuseSheetsTheirFramesDoNotFit) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FrameDiffs::compute(s, 20, 20, 2, 3), nullptr) << "a third frame past the sheet";
    EXPECT_EQ(FrameDiffs::compute(s, 0, 20, 2, 2), nullptr);
    EXPECT_EQ(FrameDiffs::compute(s, 20, 20, 2, 1), nullptr) << "one frame has no steps";
    EXPECT_NE(FrameDiffs::compute(s, 20, 20, 2, 2), nullptr);
    SDL_FreeSurface(s);
}

} // namespace
} // namespace hl
