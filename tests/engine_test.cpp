// The engine over the SDL backend: the choice of art files by the display's scale, shared
// pictures, and texts measured by the renderer's fonts.
#include "platform/core/engine.h"
#include "platform/sdl/texture.h"
#include "tests/core/engine_config.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace hl {
namespace {

// ---- art files --------------------------------------------------------------------------------

struct ArtFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; otherwise the dummy
        // one lets SDL run without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string t = (fs::temp_directory_path() / "hoistling-engine-XXXXXX").string();
        // mkdtemp overwrites the six X's in place and creates the folder, so it needs the string's
        // writable buffer and gives each test a folder of its own.
        dir = mkdtemp(t.data());
        fs::create_directories(dir / "art");
        // Each _2x file doubles its base file in both directions (10 x 6 and 20 x 12), while
        // plain.png has no such partner, so the fallback can be told apart from the normal choice.
        png("art/pic.png", 10, 6);
        png("art/pic_2x.png", 20, 12);
        png("art/plain.png", 8, 4);
        png("art/sheet.png", 120, 35);
        png("art/sheet_2x.png", 240, 70);
    }
    void TearDown() override {
        // With an error code passed in, a folder that cannot be deleted does not throw out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void png(const std::string& rel, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir / rel).c_str()), 0);
        SDL_FreeSurface(s);
    }
};

TEST_F(ArtFixture, HighResolutionDisplaysPickThe2xFileAtHalfItsPixels) {
    Engine hi(headless(640, 1136, dir.string()));
    EXPECT_EQ(Engine::with2x("art/pic.png"), "art/pic_2x.png");
    EXPECT_EQ(hi.pickFile("art/pic.png"), "art/pic_2x.png");
    EXPECT_EQ(hi.pickFile("art/plain.png"), "art/plain.png"); // no _2x file
    Image* img = hi.newImageRectNoDimensions(hi.stage(), "art/pic.png");
    ASSERT_TRUE(img->texture);
    EXPECT_EQ(img->texture->w, 20);
    EXPECT_FLOAT_EQ(img->width(), 10);
    EXPECT_FLOAT_EQ(img->height(), 6);
    Image* plain = hi.newImageRectNoDimensions(hi.stage(), "art/plain.png");
    EXPECT_FLOAT_EQ(plain->width(), 8);

    // Frame sizes are given in base pixels. The 240 x 70 file doubles them to 60 x 70, and the
    // point scale of 0.5 brings 60 back to 30 on the stage; 240 / 60 still makes 4 columns.
    auto sheet = hi.newImageSheet("art/sheet.png", 30, 35, 4);
    EXPECT_EQ(sheet->frameW, 60);
    EXPECT_EQ(sheet->frameH, 70);
    EXPECT_FLOAT_EQ(sheet->pointScale, 0.5f);
    EXPECT_EQ(sheet->columns, 4);
    Sprite* sp = hi.newSprite(hi.stage(), sheet, {});
    EXPECT_FLOAT_EQ(sp->width(), 30); // shown at its base size
    // The trailing false keeps the frames at their base 30 pixels even on this display.
    EXPECT_EQ(hi.newImageSheet("art/sheet.png", 30, 35, 4, false)->frameW, 30);

    Engine lo(headless(320, 480, dir.string()));
    EXPECT_EQ(lo.pickFile("art/pic.png"), "art/pic.png");
    Image* small = lo.newImageRectNoDimensions(lo.stage(), "art/pic.png");
    EXPECT_EQ(small->texture->w, 10);
    EXPECT_FLOAT_EQ(small->width(), 10);
    auto loSheet = lo.newImageSheet("art/sheet.png", 30, 35, 4);
    EXPECT_EQ(loSheet->frameW, 30);
    EXPECT_FLOAT_EQ(loSheet->pointScale, 1);
}

TEST_F(ArtFixture, TexturesAreSharedPerFileAndAMissingFileIsLoggedOnce) {
    Engine e(headless(320, 480, dir.string()));
    Image* a = e.newImageRectNoDimensions(e.stage(), "art/plain.png");
    Image* b = e.newImageRectNoDimensions(e.stage(), "art/plain.png");
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(e.liveTextures(), 1u);
    // Counted before the missing file is first asked for, so the comparison below sees only the
    // lines its two requests add.
    size_t lines = e.logLines().size();
    Image* m1 = e.newImageRectNoDimensions(e.stage(), "art/missing.png");
    e.newImageRectNoDimensions(e.stage(), "art/missing.png");
    // A missing file still gives a picture that can be used: no texture and a width of 0.
    EXPECT_EQ(m1->texture, nullptr);
    EXPECT_FLOAT_EQ(m1->width(), 0);
    EXPECT_EQ(e.logLines().size(), lines + 1);
    a->remove();
    b->remove();
    // The count is read after a step has run, with both pictures that shared the texture removed.
    e.step(1);
    EXPECT_EQ(e.liveTextures(), 0u);
}

} // namespace
} // namespace hl

namespace hl {
namespace {

TEST(TextBounds, ATextIsHitInsideItsMeasuredBox) {
    EngineConfig cfg;
    cfg.headless = true;
    Engine eng(cfg);
    Text* t = eng.newText(eng.stage(), "Touch me", "SuplexmentaryComicNC", 20);
    anchor::TopLeft(*t);
    t->x = 50;
    t->y = 100;
    int hits = 0;
    t->onTouch = [&](Node&, const TouchEvent&) { return ++hits, true; };
    Bounds b = t->contentBounds();
    // These guard the probes below, which mean nothing in an empty or tiny box.
    ASSERT_GT(b.width(), 20);
    ASSERT_GT(b.height(), 10);
    // Both probes derive from the measured box, so they hold for whatever widths the font gives.
    // With xMin 50 and a width of 80, the first lands at x 110 and the second at 135, 5 past the
    // right edge.
    EXPECT_EQ(eng.hitTest(b.xMin + b.width() * 0.75f, b.yMin + b.height() / 2), t);
    EXPECT_EQ(eng.hitTest(b.xMax + 5, b.yMin + 1), nullptr);
}

} // namespace
} // namespace hl
