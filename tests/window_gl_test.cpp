// Drawing into a real window, with the renderer and settings the game uses there. These need an X
// display (ctest runs them as window.gl under tests/xvfb_run.sh); elsewhere they are skipped, unless
// HOISTLING_WINDOW_TESTS=1 asks for them.
#include "platform/core/engine.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace hl {
namespace {

bool windowsWanted() {
    const char* v = std::getenv("HOISTLING_WINDOW_TESTS");
    return v && std::strcmp(v, "1") == 0;
}

bool haveDisplay() {
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    if (drv && std::strcmp(drv, "dummy") == 0) return false;
    return std::getenv("DISPLAY") != nullptr;
}

#define NEED_WINDOW()                                                                                        \
    do {                                                                                                     \
        if (!haveDisplay()) {                                                                                \
            if (windowsWanted()) FAIL() << "no X display to open a window on";                               \
            GTEST_SKIP() << "no X display";                                                                  \
        }                                                                                                    \
    } while (0)

// A picture of one colour, w x h pixels.
std::shared_ptr<Texture> solid(int w, int h, Uint32 argb) {
    auto t = std::make_shared<Texture>();
    t->w = w;
    t->h = h;
    t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(t->surface, nullptr, argb);
    t->opaque = (argb >> 24) == 0xff;
    t->shown = {0, 0, w, h};
    return t;
}

Image* addImage(Group& g, std::shared_ptr<Texture> t, float x, float y, float w, float h) {
    Image* im = g.add(std::make_unique<Image>(g.engine(), std::move(t), w, h));
    anchor::TopLeft(*im);
    im->x = x;
    im->y = y;
    return im;
}

Uint32 pixelAt(SDL_Renderer* r, int x, int y) {
    Uint32 px = 0;
    SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4), 0) << SDL_GetError();
    return px | 0xff000000;
}

struct WindowGl : ::testing::Test {
    Engine eng{EngineConfig{320, 568, HOISTLING_ASSET_ROOT, false}};
    ScriptWindow win;
    // Its assertions end only this helper: callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void open(const char* renderer, int w = 320, int h = 568) {
        WindowConfig cfg;
        cfg.displayW = 320;
        cfg.displayH = 568;
        cfg.windowW = w;
        cfg.windowH = h;
        cfg.assetRoot = HOISTLING_ASSET_ROOT;
        cfg.renderer = renderer;
        ASSERT_TRUE(win.open(eng, cfg)) << SDL_GetError();
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(Renderer::sdlOf(eng), &info), 0);
        ASSERT_STREQ(info.name, renderer);
    }
    // The OpenGL renderer straight on a window of its own, with no presenter: each frame is drawn
    // whole. The caller closes it.
    void openBareGl(SDL_Window*& window, SDL_Renderer*& r) {
        WindowConfig cfg;
        cfg.windowW = 320;
        cfg.windowH = 568;
        cfg.assetRoot = HOISTLING_ASSET_ROOT;
        cfg.renderer = "opengl";
        ASSERT_TRUE(openGameWindow(cfg, window, r)) << SDL_GetError();
    }
};

// A picture seen for the first time while the last thing drawn was a picture too: making its texture
// must leave every other picture drawn with its own pixels. (SDL's OpenGL renderer without shaders
// switched texturing off while making a texture and went on believing it was on, so an opaque
// backdrop drawn first came out plain white and every text a solid block of its colour.)
TEST_F(WindowGl, PicturesMadeBetweenFramesLeaveTheOthersTextured) {
    NEED_WINDOW();
    for (const char* renderer : {"opengl", "software"}) {
        SCOPED_TRACE(renderer);
        ASSERT_NO_FATAL_FAILURE(open(renderer));
        Group& layer = *eng.newGroup(eng.stage());
        // An opaque backdrop over the whole window: no fill ever comes before it in a frame.
        addImage(layer, solid(64, 64, 0xff2050a0), 0, 0, 320, 568);
        addImage(layer, solid(20, 20, 0xffd02020), 20, 20, 20, 20);
        eng.render();
        win.present();
        // New pictures on later frames: small ones (an atlas page where the renderer has them) and
        // large ones (a texture of their own), each frame drawn again whole.
        struct Seen {
            int x, y;
            Uint32 argb;
            const char* what;
        };
        std::vector<Seen> seen{{200, 50, 0xff2050a0, "the backdrop"},
                               {30, 30, 0xffd02020, "the first small"}};
        const Uint32 colours[] = {0xff20c040, 0xffe0c020, 0xff8020c0, 0xff20c0c0};
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 2));
            const bool large = f % 2 == 1;
            const float x = 10 + 75 * f, y = 300;
            addImage(layer, solid(large ? 300 : 16, large ? 200 : 16, colours[f]), x, y, 60, 60);
            seen.push_back({int(x) + 30, int(y) + 30, colours[f], large ? "a large one" : "a small one"});
            eng.invalidateFrame();
            eng.render();
            for (const Seen& s : seen)
                EXPECT_EQ(pixelAt(Renderer::sdlOf(eng), s.x, s.y), s.argb)
                    << s.what << " at " << s.x << "," << s.y;
            win.present();
        }
        win.present();
        win.close();
        layer.remove();
    }
}

// A landscape window: the content keeps its shape between bars of the bar colour, and a shot is the
// content alone at the display's size.
TEST_F(WindowGl, ALandscapeWindowShowsTheContentInShapeBetweenBars) {
    NEED_WINDOW();
    for (const char* renderer : {"opengl", "software"}) {
        SCOPED_TRACE(renderer);
        ASSERT_NO_FATAL_FAILURE(open(renderer, 640, 360));
        Group& layer = *eng.newGroup(eng.stage());
        addImage(layer, solid(32, 32, 0xff2050a0), 0, 0, 320, 568);
        addImage(layer, solid(8, 8, 0xffd02020), 0, 0, 40, 40); // the top left corner
        win.frame();
        SDL_Renderer* r = Renderer::sdlOf(eng);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 360);
        const Uint32 bar = 0xff000000u | Uint32(kBarColor.r) << 16 | Uint32(kBarColor.g) << 8 | kBarColor.b;
        // 360 high: the content is 203 wide, from 219 to 421.
        EXPECT_EQ(pixelAt(r, 10, 180), bar) << "the left bar";
        EXPECT_EQ(pixelAt(r, 630, 10), bar) << "the right bar";
        EXPECT_EQ(pixelAt(r, 320, 180), 0xff2050a0u) << "the content's middle";
        EXPECT_EQ(pixelAt(r, 222, 3), 0xffd02020u) << "the content's corner";
        EXPECT_EQ(pixelAt(r, 216, 3), bar) << "just left of it";
        const std::string file = ::testing::TempDir() + "/landscape.png";
        ASSERT_TRUE(win.shot(file, 320, 568));
        SDL_Surface* shot = IMG_Load(file.c_str());
        ASSERT_NE(shot, nullptr);
        SDL_Surface* px = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
        EXPECT_EQ(px->w, 320);
        EXPECT_EQ(px->h, 568);
        auto at = [px](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(px->pixels) + y * px->pitch)[x];
        };
        EXPECT_EQ(at(5, 5), 0xffd02020u) << "the shot starts at the content's corner";
        EXPECT_EQ(at(315, 560), 0xff2050a0u);
        SDL_FreeSurface(px);
        SDL_FreeSurface(shot);
        win.close();
        layer.remove();
    }
}

// A picture drawn pixel for pixel is sampled nearest on OpenGL and one drawn scaled stays filtered,
// from frame to frame as that changes; a filter changed between frames leaves every picture drawn with
// its own texture. (SDL binds a texture to set its filter and goes on believing the one before is
// bound, so the first picture of the next frame came out with another's pixels.)
TEST_F(WindowGl, PicturesChangingBetweenScaledAndUnscaledKeepTheirPixelsAndFilters) {
    NEED_WINDOW();
    // The renderer straight on the window's, each frame drawn whole and presented.
    SDL_Window* window = nullptr;
    SDL_Renderer* r = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBareGl(window, r));
    auto ren = Renderer::onWindow(r);
    // Too large for an atlas page, so each has a texture of its own: a red band over a blue one, and
    // plain green.
    auto bands = solid(310, 4, 0xffd02020);
    const SDL_Rect lower{0, 2, 310, 2};
    SDL_FillRect(bands->surface, &lower, 0xff2020d0);
    auto green = solid(310, 20, 0xff20c040);
    Group& layer = *eng.newGroup(eng.stage());
    Image* tall = addImage(layer, bands, 0, 100, 310, 40);
    Image* plain = addImage(layer, green, 0, 300, 310, 40);
    // Both uploaded and drawn scaled first: an upload makes SDL forget what is bound, which would
    // hide its mistake.
    ren->draw(eng.stage(), 320, 568);
    SDL_RenderPresent(r);
    plain->visible = false;
    plain->setSize(310, 20);
    // The middle rows of the bands stretched tenfold blend red into blue; their ends are pure.
    auto expectBands = [&](const char* when) {
        EXPECT_EQ(pixelAt(r, 150, 102), 0xffd02020u) << when;
        EXPECT_EQ(pixelAt(r, 150, 137), 0xff2020d0u) << when;
        const Uint32 mid = pixelAt(r, 150, 120);
        EXPECT_NE(mid, 0xffd02020u) << when << ": drawn without its filter";
        EXPECT_NE(mid, 0xff2020d0u) << when << ": drawn without its filter";
    };
    ren->draw(eng.stage(), 320, 568); // the bands alone, scaled
    expectBands("first frame");
    SDL_RenderPresent(r);
    // The green one comes, pixel for pixel: its filter changes before the bands are drawn first.
    plain->visible = true;
    ren->draw(eng.stage(), 320, 568);
    expectBands("second frame");
    EXPECT_EQ(pixelAt(r, 150, 310), 0xff20c040u) << "second frame, the green one";
    SDL_RenderPresent(r);
    // Now the bands pixel for pixel and the green one scaled again.
    tall->setSize(310, 4);
    plain->setSize(310, 40);
    ren->draw(eng.stage(), 320, 568);
    EXPECT_EQ(pixelAt(r, 150, 101), 0xffd02020u) << "third frame";
    EXPECT_EQ(pixelAt(r, 150, 102), 0xff2020d0u) << "third frame";
    EXPECT_EQ(pixelAt(r, 150, 320), 0xff20c040u) << "third frame, the green one scaled";
    SDL_RenderPresent(r);
    layer.remove();
    ren.reset(); // with the textures made on r
    closeGameWindow(window, r);
}

// On OpenGL a see-through picture with an opaque one over its middle is drawn in pieces around it,
// each under its own clip: the frame is the one drawn with the picture whole, pixel for pixel.
TEST_F(WindowGl, APictureDrawnInPiecesAroundAnOpaqueOneShowsAsWhole) {
    NEED_WINDOW();
    SDL_Window* window = nullptr;
    SDL_Renderer* r = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBareGl(window, r));
    auto ren = Renderer::onWindow(r);
    Group& layer = *eng.newGroup(eng.stage());
    addImage(layer, solid(32, 32, 0xff2020d0), 0, 0, 320, 568);
    // Half see-through red, scaled, with a band of opaque green across its middle and a square of
    // opaque white in it: what is left of the red is no rectangle.
    addImage(layer, solid(64, 64, 0x80d02020), 20, 20, 280, 400);
    addImage(layer, solid(310, 20, 0xff20c040), 0, 150, 310, 60);
    addImage(layer, solid(16, 16, 0xffffffff), 100, 300, 120, 80);
    auto frame = [&](bool pieces) {
        ren->setPieces(pieces);
        ren->draw(eng.stage(), 320, 568);
        std::vector<Uint32> px(320 * 568);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 320 * 4), 0);
        SDL_RenderPresent(r);
        return px;
    };
    const std::vector<Uint32> whole = frame(false), inPieces = frame(true);
    size_t differ = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differ += whole[i] != inPieces[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from the picture drawn whole";
    ren->draw(eng.stage(), 320, 568);
    const Uint32 mixed = pixelAt(r, 150, 100);
    EXPECT_NE(mixed, 0xff2020d0u) << "the red shows";
    EXPECT_EQ(pixelAt(r, 99, 340), mixed) << "left of the square";
    EXPECT_EQ(pixelAt(r, 220, 379), mixed) << "right of its foot";
    EXPECT_EQ(pixelAt(r, 150, 380), mixed) << "below it";
    EXPECT_EQ(pixelAt(r, 150, 180), 0xff20c040u) << "the band";
    EXPECT_EQ(pixelAt(r, 150, 340), 0xffffffffu) << "the square";
    SDL_RenderPresent(r);
    layer.remove();
    ren.reset(); // with the textures made on r
    closeGameWindow(window, r);
}

} // namespace
} // namespace hl
