// Offscreen drawing: colours, gradients, the stretch to the output, pictures at their pixel size,
// tint and opacity, clipping, texts, and the texture-switch count.
#include "platform/core/engine.h"
#include "platform/core/text_cache.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace hl {
namespace {

struct Px {
    int r, g, b;
};

Px pixel(Renderer& r, int x, int y) {
    Uint32 v = 0;
    SDL_Rect rc{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(r.sdl(), &rc, SDL_PIXELFORMAT_ARGB8888, &v, 4), 0) << SDL_GetError();
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

void expectNear(Px got, Px want, int tol, const char* where) {
    EXPECT_NEAR(got.r, want.r, tol) << where;
    EXPECT_NEAR(got.g, want.g, tol) << where;
    EXPECT_NEAR(got.b, want.b, tol) << where;
}

// A picture of w x h pixels: its four quadrants red, green, blue and white.
std::shared_ptr<Texture> quadrants(int w, int h) {
    auto t = std::make_shared<Texture>();
    t->w = w;
    t->h = h;
    t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 cols[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int q = 0; q < 4; ++q) {
        SDL_Rect rc{(q % 2) * w / 2, (q / 2) * h / 2, w / 2, h / 2};
        SDL_FillRect(t->surface, &rc, cols[q]);
    }
    return t;
}

class RenderTest : public ::testing::Test {
  protected:
    Engine eng{EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true}};
    std::unique_ptr<Group> root = std::make_unique<Group>(eng);

    RectShape* rect(float x, float y, float w, float h, Color c) {
        RectShape* r = eng.newRect(*root, w, h);
        anchor::TopLeft(*r);
        r->x = x;
        r->y = y;
        r->fill = c;
        return r;
    }
};

TEST_F(RenderTest, SolidRectAndGradientLandOnTheirPixels) {
    rect(10, 10, 50, 40, rgb(255, 0, 0));
    rect(100, 100, 100, 200, rgb(0, 0, 0))->setGradient(rgb(255, 0, 0), rgb(0, 0, 255));
    auto r = Renderer::offscreen(640, 1136);
    ASSERT_TRUE(r);
    r->draw(*root, 320, 568);

    // Content (10, 10)-(60, 50) is pixels (20, 20)-(120, 100) on the 2x display.
    expectNear(pixel(*r, 21, 21), {255, 0, 0}, 0, "inside the red rect");
    expectNear(pixel(*r, 118, 98), {255, 0, 0}, 0, "inside, far corner");
    expectNear(pixel(*r, 19, 30), {0, 0, 0}, 0, "left of it");
    expectNear(pixel(*r, 121, 30), {0, 0, 0}, 0, "right of it");
    expectNear(pixel(*r, 30, 101), {0, 0, 0}, 0, "below it");

    // The gradient runs top to bottom: red, an even mix half way, blue at the foot.
    expectNear(pixel(*r, 300, 201), {255, 0, 0}, 6, "gradient top");
    expectNear(pixel(*r, 300, 400), {128, 0, 128}, 8, "gradient middle");
    expectNear(pixel(*r, 300, 598), {0, 0, 255}, 6, "gradient foot");
    expectNear(pixel(*r, 300, 400), pixel(*r, 380, 400), 1, "a row is one colour");
}

// A see-through fill, or picture at its pixel size, with an opaque picture over its middle is
// painted around that picture, in pieces: each pixel of it blended once, none left out.
TEST_F(RenderTest, ASeeThroughFillOrPictureUnderAnOpaqueOneIsPaintedOnceAroundIt) {
    for (bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "a picture" : "a fill");
        root = std::make_unique<Group>(eng);
        rect(0, 0, 320, 568, rgb(0, 0, 255));
        if (picture) {
            auto red = std::make_shared<Texture>();
            red->w = 560;
            red->h = 800;
            red->surface = SDL_CreateRGBSurfaceWithFormat(0, 560, 800, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(red->surface, nullptr, 0x80ff0000);
            red->shown = {0, 0, 560, 800};
            Image* under = root->add(std::make_unique<Image>(eng, red, 280, 400));
            anchor::TopLeft(*under);
            under->x = 20;
            under->y = 20;
        } else {
            rect(20, 20, 280, 400, Color{1, 0, 0, 0.5f});
        }
        auto solid = quadrants(200, 200);
        solid->opaque = true;
        solid->shown = {0, 0, 200, 200};
        Image* over = root->add(std::make_unique<Image>(eng, solid, 100, 100));
        anchor::TopLeft(*over);
        over->x = 110;
        over->y = 170;
        auto r = Renderer::offscreen(640, 1136);
        ASSERT_TRUE(r);
        r->draw(*root, 320, 568);
        const Px mixed{128, 0, 127};
        // The fill is pixels (40, 40)-(600, 840), the picture (220, 340)-(420, 540).
        const struct {
            int x, y;
            Px want;
            const char* where;
        } cases[] = {
            {41, 41, mixed, "top left of the fill"},     {599, 839, mixed, "its foot"},
            {300, 339, mixed, "just above the picture"}, {300, 540, mixed, "just below it"},
            {219, 440, mixed, "just left of it"},        {420, 440, mixed, "just right of it"},
            {219, 340, mixed, "left of its top row"},    {420, 539, mixed, "right of its foot row"},
            {219, 339, mixed, "off its corner"},         {420, 540, mixed, "off its far corner"},
            {221, 341, {255, 0, 0}, "the picture"},      {419, 539, {255, 255, 255}, "its far corner"},
            {39, 400, {0, 0, 255}, "left of the fill"},  {300, 841, {0, 0, 255}, "below the fill"}};
        for (const auto& c : cases)
            expectNear(pixel(*r, c.x, c.y), c.want, 1, c.where);
    }
}

TEST_F(RenderTest, ContentStretchesToTheOutputInBothDirections) {
    rect(10, 10, 50, 40, rgb(0, 255, 0));
    struct Case {
        int w, h;
        int x0, x1, y0, y1; // the rect's first and last pixel columns and rows
    } cases[] = {
        {320, 568, 10, 59, 10, 49},   // 1x
        {640, 1136, 20, 119, 20, 99}, // 2x
        {640, 568, 20, 119, 10, 49},  // wide window: x doubled only
        {320, 1136, 10, 59, 20, 99},  // tall window: y doubled only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto r = Renderer::offscreen(c.w, c.h);
        r->draw(*root, 320, 568);
        EXPECT_EQ(pixel(*r, c.x0, c.y0).g, 255);
        EXPECT_EQ(pixel(*r, c.x1, c.y1).g, 255);
        EXPECT_EQ(pixel(*r, c.x0 - 1, c.y0).g, 0);
        EXPECT_EQ(pixel(*r, c.x1 + 1, c.y1).g, 0);
        EXPECT_EQ(pixel(*r, c.x0, c.y0 - 1).g, 0);
        EXPECT_EQ(pixel(*r, c.x1, c.y1 + 1).g, 0);
        EXPECT_FLOAT_EQ(r->pixelsPerPointX(), c.w / 320.f);
        EXPECT_FLOAT_EQ(r->pixelsPerPointY(), c.h / 568.f);
    }
}

TEST_F(RenderTest, PictureAtItsPixelSizeIsCopiedPixelForPixel) {
    // 8 x 8 pixels shown as 4 x 4 points on the 2x display: every pixel lands unscaled.
    auto tex = quadrants(8, 8);
    Image* img = root->add(std::make_unique<Image>(eng, tex, 4, 4));
    img->x = 50.25f; // a fraction of a pixel off the grid still snaps to whole pixels
    img->y = 30;
    auto r = Renderer::offscreen(640, 1136);
    r->draw(*root, 320, 568);
    // Centre anchor: the picture covers pixels (96.5 .. 104.5) -> snapped to 97..104 (or 96..103).
    int left = -1;
    for (int x = 90; x < 110 && left < 0; ++x)
        if (pixel(*r, x, 57).r == 255) left = x;
    ASSERT_GE(left, 96);
    ASSERT_LE(left, 97);
    const int top = 56;
    expectNear(pixel(*r, left, top), {255, 0, 0}, 0, "top-left quadrant");
    expectNear(pixel(*r, left + 3, top + 3), {255, 0, 0}, 0, "top-left quadrant, last pixel");
    expectNear(pixel(*r, left + 4, top), {0, 255, 0}, 0, "top-right quadrant");
    expectNear(pixel(*r, left, top + 4), {0, 0, 255}, 0, "bottom-left quadrant");
    expectNear(pixel(*r, left + 7, top + 7), {255, 255, 255}, 0, "bottom-right quadrant");
    expectNear(pixel(*r, left + 8, top + 7), {0, 0, 0}, 0, "nothing beyond it");
    expectNear(pixel(*r, left, top - 1), {0, 0, 0}, 0, "nothing above it");
}

TEST_F(RenderTest, TintAndOpacityMultiplyDownTheTree) {
    auto tex = quadrants(8, 8);
    Group* g = eng.newGroup(*root);
    g->alpha = 0.5f;
    Image* img = g->add(std::make_unique<Image>(eng, tex, 40, 40));
    anchor::TopLeft(*img);
    img->tint = {1, 0.5f, 1, 1};
    auto r = Renderer::offscreen(640, 1136);
    r->draw(*root, 320, 568);
    // Over black: white quadrant (bottom right) at half opacity with green halved.
    expectNear(pixel(*r, 60, 60), {128, 64, 128}, 3, "tinted white at half opacity");
    expectNear(pixel(*r, 10, 10), {128, 0, 0}, 3, "red at half opacity");
}

TEST_F(RenderTest, TintHoldsOnEveryDrawingPath) {
    // Upright, turned, and turned under a non-uniform stretch (drawn as textured triangles).
    auto tex = quadrants(8, 8);
    struct Case {
        const char* what;
        float rotation;
        int outW, outH;
    } cases[] = {
        {"upright", 0, 640, 1136}, {"turned", 90, 640, 1136}, {"turned and stretched", 30, 640, 568}};
    for (const auto& c : cases) {
        auto g = std::make_unique<Group>(eng);
        Image* img = g->add(std::make_unique<Image>(eng, tex, 40, 40));
        img->x = 160;
        img->y = 200;
        img->rotation = c.rotation;
        img->tint = {0.5f, 0.5f, 0.5f, 1};
        img->alpha = 0.5f;
        auto r = Renderer::offscreen(c.outW, c.outH);
        r->draw(*g, 320, 568);
        // Near the picture's centre every quadrant is some full colour; at a quarter of it, none.
        int x = int(160 * r->pixelsPerPointX()) + 1, y = int(200 * r->pixelsPerPointY()) + 1;
        Px p = pixel(*r, x, y);
        EXPECT_LE(std::max({p.r, p.g, p.b}), 70) << c.what;
        EXPECT_GE(std::max({p.r, p.g, p.b}), 58) << c.what;
    }
}

TEST_F(RenderTest, RotationAndClipPlaceShapes) {
    // 100 x 10 turned a quarter about its centre (160, 100) covers x 155..165, y 50..150.
    RectShape* bar = eng.newRect(*root, 100, 10);
    bar->x = 160;
    bar->y = 100;
    bar->rotation = 90;
    bar->fill = rgb(255, 255, 0);
    // A 100 x 100 square in a group that clips to its top-left 50 x 50.
    Group* win = eng.newGroup(*root);
    win->x = 10;
    win->y = 200;
    win->clip = Bounds{0, 0, 50, 50};
    RectShape* sq = eng.newRect(*win, 100, 100);
    anchor::TopLeft(*sq);
    sq->fill = rgb(0, 255, 255);
    auto r = Renderer::offscreen(320, 568);
    r->draw(*root, 320, 568);
    expectNear(pixel(*r, 160, 60), {255, 255, 0}, 0, "the bar now runs up");
    expectNear(pixel(*r, 160, 140), {255, 255, 0}, 0, "and down");
    expectNear(pixel(*r, 130, 100), {0, 0, 0}, 0, "not across any more");
    expectNear(pixel(*r, 35, 225), {0, 255, 255}, 0, "inside the clip");
    expectNear(pixel(*r, 80, 225), {0, 0, 0}, 0, "right of the clip");
    expectNear(pixel(*r, 35, 275), {0, 0, 0}, 0, "below the clip");
}

TEST_F(RenderTest, TextIsRasterisedCachedAndRebuiltWhenItChanges) {
    Text* t = eng.newText(*root, "Hello", "Ackbar", 24);
    t->x = 160;
    t->y = 100;
    t->color = rgb(255, 255, 255);
    auto r = Renderer::offscreen(640, 1136);
    r->draw(*root, 320, 568);
    ASSERT_NE(t->cache(), nullptr);
    ASSERT_TRUE(t->cache()->tex);
    EXPECT_GT(t->cache()->tex->w, 0);
    EXPECT_GT(t->cache()->w, 10);
    // The measured size is the drawn size (two pixels a point here).
    EXPECT_NEAR(t->width(), t->cache()->w, 1);
    EXPECT_NEAR(t->height(), t->cache()->h, 1);
    Texture* first = t->cache()->tex.get();
    r->draw(*root, 320, 568);
    EXPECT_EQ(t->cache()->tex.get(), first) << "an unchanged text keeps its texture";
    EXPECT_EQ(first->surface, nullptr) << "once uploaded, the renderer's copy is the only one";

    // Some glyph pixel is lit inside the text's box, none well outside it; also on a second
    // renderer, which rasterises it again.
    auto r2 = Renderer::offscreen(640, 1136);
    r2->draw(*root, 320, 568);
    for (Renderer* out : {r.get(), r2.get()}) {
        int lit = 0;
        for (int y = 200 - int(t->height()); y < 200 + int(t->height()); y += 2)
            for (int x = 320 - int(t->width()); x < 320 + int(t->width()); x += 2)
                lit += pixel(*out, x, y).r > 128;
        EXPECT_GT(lit, 10) << (out == r.get() ? "first renderer" : "second renderer");
    }

    float before = t->cache()->w;
    t->setText("Hello, tower");
    r->draw(*root, 320, 568);
    ASSERT_NE(t->cache(), nullptr);
    EXPECT_GT(t->cache()->w, before + 10);

    // Wrapped text breaks into lines no wider than the wrap.
    Text* para =
        eng.newText(*root, "a few words that will not fit on one short line", "SuplexmentaryComicNC", 14);
    para->setWrap(100);
    r->draw(*root, 320, 568);
    ASSERT_TRUE(para->cache() && para->cache()->tex);
    EXPECT_LE(para->cache()->w, 101);
    EXPECT_GT(para->cache()->h, 2 * 14);
    EXPECT_LE(para->width(), 101);
}

TEST_F(RenderTest, CountsTextureSwitches) {
    auto a = quadrants(4, 4), b = quadrants(4, 4);
    auto r = Renderer::offscreen(320, 568);
    struct Case {
        const char* order;
        size_t switches;
    } cases[] = {{"aab", 2}, {"aba", 3}, {"aaaa", 1}, {"", 0}};
    for (const auto& c : cases) {
        auto g = std::make_unique<Group>(eng);
        for (const char* p = c.order; *p; ++p)
            g->add(std::make_unique<Image>(eng, *p == 'a' ? a : b, 4, 4));
        r->draw(*g, 320, 568);
        EXPECT_EQ(r->lastSwitches(), c.switches) << c.order;
    }
}

TEST_F(RenderTest, SmallPicturesSharePagesAndLargeOnesGetTexturesOfTheirOwnSize) {
    // More small pictures than one page holds, of many sizes: each is read back from where it was
    // put, through a copy to the output at its own size.
    auto r = Renderer::offscreen(320, 320);
    SDL_Renderer* sr = r->sdl();
    TextureCache& cache = r->textures();
    cache.setPacking(true);
    auto colour = [](int i) {
        return Uint32(0xFF000000u | (Uint32(i * 53 % 256) << 16) | Uint32(i * 97 % 256) << 8 | 77u);
    };
    auto picture = [&](int i, int w, int h) {
        auto t = std::make_shared<Texture>();
        t->w = w;
        t->h = h;
        t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(t->surface, nullptr, colour(i));
        // Marked corners: a picture shifted, flipped or cut shows it.
        SDL_Rect tl{0, 0, 1, 1}, br{w - 1, h - 1, 1, 1};
        SDL_FillRect(t->surface, &tl, 0xFFFFFFFF);
        SDL_FillRect(t->surface, &br, 0xFF000000);
        return t;
    };
    auto readBack = [&](Texture& t, int i) {
        SDL_Texture* tex = t.forRenderer(cache);
        ASSERT_NE(tex, nullptr) << i;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        const SDL_Rect src{t.ox, t.oy, t.w, t.h}, dst{0, 0, t.w, t.h};
        ASSERT_EQ(SDL_RenderCopy(sr, tex, &src, &dst), 0) << SDL_GetError();
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        auto at = [&](int x, int y) {
            Uint32 v = 0;
            SDL_Rect rc{x, y, 1, 1};
            EXPECT_EQ(SDL_RenderReadPixels(sr, &rc, SDL_PIXELFORMAT_ARGB8888, &v, 4), 0);
            return v | 0xFF000000u;
        };
        EXPECT_EQ(at(0, 0), 0xFFFFFFFFu) << "picture " << i << ", top left";
        EXPECT_EQ(at(t.w - 1, t.h - 1), 0xFF000000u) << "picture " << i << ", bottom right";
        EXPECT_EQ(at(t.w / 2, t.h / 2), colour(i)) << "picture " << i << ", middle";
        EXPECT_EQ(at(1, 0), colour(i)) << "picture " << i << ", next to the corner";
    };
    std::vector<std::shared_ptr<Texture>> pics;
    for (int i = 0; i < 320; ++i) {
        pics.push_back(picture(i, 12 + (i * 37) % 114, 8 + (i * 53) % 118));
        ASSERT_NE(pics.back()->forRenderer(cache), nullptr) << i;
    }
    std::set<SDL_Texture*> pages;
    for (size_t i = 0; i < pics.size(); ++i) {
        pages.insert(pics[i]->forRenderer(cache));
        readBack(*pics[i], int(i));
    }
    EXPECT_GE(pages.size(), 2u) << "more than a page of pictures starts another page";
    EXPECT_LE(pages.size(), pics.size() / 10) << "pictures share pages";

    // A larger picture than a rider's sheet: a texture of exactly its size, its pixels at the origin.
    auto big = picture(999, 310, 290);
    SDL_Texture* own = big->forRenderer(cache);
    ASSERT_NE(own, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(own, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 310);
    EXPECT_EQ(h, 290);
    EXPECT_EQ(pages.count(own), 0u);
    readBack(*big, 999);

    std::printf("[ figures  ] %zu pictures on %zu pages\n", pics.size(), pages.size());

    // Sheets the size of a rider's fill a page and start the next one.
    std::vector<std::shared_ptr<Texture>> sheets;
    std::vector<SDL_Texture*> sheetPages;
    for (int i = 0; i < 30 && std::set<SDL_Texture*>(sheetPages.begin(), sheetPages.end()).size() < 2; ++i) {
        sheets.push_back(picture(500 + i, 240, 280));
        sheetPages.push_back(sheets.back()->forRenderer(cache));
        ASSERT_NE(sheetPages.back(), nullptr);
    }
    SDL_Texture* first = sheetPages.front();
    SDL_Texture* second = sheetPages.back();
    ASSERT_NE(first, second) << "sheets share pages";
    EXPECT_EQ(pages.count(first) + pages.count(second), 0u) << "the small pictures' pages were full";
    for (size_t i = 0; i < sheets.size(); ++i)
        readBack(*sheets[i], 500 + int(i));

    // A small picture first drawn after a sheet goes into the sheet's page; drawn after a sheet of
    // another page, it gets a copy there, and the right pixels come from each.
    auto balloon = picture(77, 28, 40);
    ASSERT_EQ(balloon->forRenderer(cache, second), second);
    readBack(*balloon, 77);
    const int ox = balloon->ox, oy = balloon->oy;
    ASSERT_EQ(balloon->forRenderer(cache, first), first);
    readBack(*balloon, 77);
    ASSERT_EQ(balloon->forRenderer(cache, second), second);
    EXPECT_EQ(balloon->ox, ox);
    EXPECT_EQ(balloon->oy, oy);
    readBack(*balloon, 77);
    // Drawn after anything else, or with nothing before it, it stays where it last was drawn from.
    EXPECT_EQ(balloon->forRenderer(cache, own), second);
    EXPECT_EQ(balloon->forRenderer(cache), second);

    // A text's pixels go after its upload (its owner rasterises it again): it gets no copies.
    auto label = picture(88, 20, 26);
    label->keepPixels = false;
    ASSERT_EQ(label->forRenderer(cache, first), first);
    EXPECT_EQ(label->surface, nullptr);
    EXPECT_EQ(label->forRenderer(cache, second), first);
    readBack(*label, 88);
}

TEST_F(RenderTest, ACanvasTakesItsTexturesAlongAndTheNextShowsThePicturesAgain) {
    // One picture packed into a page, one with a texture of its own; their canvas goes, and a new
    // one shows both from their pixels.
    auto small = quadrants(40, 40), big = quadrants(400, 400);
    for (const auto& [t, at] : {std::pair{small, 0.f}, std::pair{big, 30.f}}) {
        Image* im = root->add(std::make_unique<Image>(eng, t, t->w / 2.f, t->h / 2.f));
        anchor::TopLeft(*im);
        im->x = im->y = at;
    }
    {
        auto first = Renderer::offscreen(640, 1136);
        first->textures().setPacking(true);
        first->draw(*root, 320, 568);
        const TextureCache::Usage u = first->textures().usage();
        EXPECT_EQ(u.pictures, 2u);
        EXPECT_EQ(u.pages, 1u);
        EXPECT_EQ(u.ownBytes, size_t(400 * 400 * 4));
        EXPECT_EQ(small->owner, &first->textures());
    }
    for (const auto& t : {small, big}) {
        EXPECT_EQ(t->tex, nullptr);
        EXPECT_EQ(t->owner, nullptr);
        EXPECT_NE(t->surface, nullptr) << "pixels with no file to read them from again stay";
    }
    auto next = Renderer::offscreen(640, 1136);
    next->draw(*root, 320, 568);
    expectNear(pixel(*next, 5, 5), {255, 0, 0}, 0, "small, top left");
    expectNear(pixel(*next, 35, 35), {255, 255, 255}, 0, "small, bottom right");
    expectNear(pixel(*next, 70, 70), {255, 0, 0}, 0, "big, top left");
    expectNear(pixel(*next, 450, 450), {255, 255, 255}, 0, "big, bottom right");
}

TEST(Fonts, EachOwnerKeepsItsFontsWhenAnotherGoes) {
    auto first = std::make_unique<Fonts>();
    Fonts second;
    first->setAssetRoot(HOISTLING_ASSET_ROOT);
    second.setAssetRoot(HOISTLING_ASSET_ROOT);
    EXPECT_GT(first->measure("Lift", "Ackbar", 24, 0).w, 0);
    const TextMetrics lift = second.measure("Lift", "Ackbar", 24, 0);
    ASSERT_GT(lift.w, 0);
    EXPECT_EQ(first->openCount(), 1u);
    first.reset();
    // SDL_ttf stays up for the owner left: its open font measures, a new size opens and draws.
    EXPECT_GT(second.measure("Lifts", "Ackbar", 24, 0).w, lift.w);
    SDL_Surface* s = second.rasterise("Tower", "Ackbar", 30, 0, Align::Left, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->w, 0);
    SDL_FreeSurface(s);
    EXPECT_EQ(second.openCount(), 2u);
}

} // namespace
} // namespace hl
