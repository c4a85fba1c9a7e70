// What keeps drawing cheap: pictures decoded only when drawn, and frames that would look the same
// as the last one left undrawn.
#include "platform/core/engine.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace hl {
namespace {

// Gives each test its own directory of small pictures made on the spot. Their sizes differ, 16 by
// 8 and 40 by 10, so a width is enough to tell which file was read.
struct DrawFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The 0 leaves a driver already chosen in the environment alone. The dummy one lets SDL
        // run without a screen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string t = (fs::temp_directory_path() / "hoistling-draw-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so it needs a string of its own that
        // can be changed.
        dir = mkdtemp(t.data());
        fs::create_directories(dir / "art");
        png("art/red.png", 16, 8, 220, 20, 20);
        png("art/sheet.png", 40, 10, 20, 200, 20);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Writes a PNG of one colour. Alpha is 255 throughout, which the covering test depends on:
    // only an opaque picture can hide another.
    void png(const std::string& rel, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir / rel).c_str()), 0);
        SDL_FreeSurface(s);
    }
    EngineConfig config() const {
        EngineConfig c;
        c.displayW = 320;
        c.displayH = 480;
        c.headless = true;
        c.assetRoot = dir.string();
        return c;
    }
};

TEST_F(DrawFixture, HeadlessPicturesKnowTheirSizeUndecodedAndDecodeWhenDrawn) {
    Engine eng(config());
    Image* img = eng.newImageRectNoDimensions(eng.stage(), "art/red.png");
    ASSERT_TRUE(img->texture);
    EXPECT_EQ(img->texture->surface, nullptr); // from the header alone
    EXPECT_FLOAT_EQ(img->width(), 16);
    EXPECT_FLOAT_EQ(img->height(), 8);
    img->x = 100;
    img->y = 100;

    // A screenshot still shows it: the pixels are read when the frame is drawn.
    fs::path shot = dir / "shot.png";
    ASSERT_TRUE(eng.capture(shot.string()));
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    // The loaded PNG may have any pixel layout. After this the bytes are red, green, blue and
    // alpha in that order, as the address below expects with its 4 bytes per pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    // The 568-point content is squeezed into 480 pixels: its centre lands on row 84.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 84 * rgba->pitch + 100 * 4;
    // The picture's colour is 220, 20, 20. The loose limits leave room for blending when the frame
    // is scaled.
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 40);
    SDL_FreeSurface(rgba);
}

TEST_F(DrawFixture, APictureWhoseHeaderIsFineButWhoseDataIsNotDrawsNothing) {
    {
        // A valid header, then junk where the image data should be.
        std::ifstream in(dir / "art/red.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The PNG signature and its header chunk take 33 bytes, so 40 keeps the size readable and
        // cuts the file off just inside the next chunk.
        bytes.resize(40);
        bytes += std::string(64, '\x55');
        std::ofstream(dir / "art/broken.png", std::ios::binary) << bytes;
    }
    Engine eng(config());
    Image* img = eng.newImageRectNoDimensions(eng.stage(), "art/broken.png");
    ASSERT_TRUE(img->texture);
    EXPECT_FLOAT_EQ(img->width(), 16);
    EXPECT_TRUE(eng.capture((dir / "shot.png").string()));
    // The size stays known, but the failed decode leaves no pixels. Callers of pixels() have to
    // expect null.
    EXPECT_EQ(img->texture->pixels(), nullptr);
    EXPECT_TRUE(eng.capture((dir / "shot.png").string())); // not tried again, no crash
}

TEST_F(DrawFixture, PrefetchedPixelsArriveFromTheWorkerAndMatchTheFile) {
    std::vector<std::shared_ptr<Texture>> texs;
    // Even entries read the 40-wide sheet and odd ones the 16-wide picture, so a result delivered
    // to the wrong texture would show in its width.
    for (int i = 0; i < 12; ++i) {
        auto t = std::make_shared<Texture>();
        t->file = (dir / (i % 2 ? "art/red.png" : "art/sheet.png")).string();
        t->prefetch();
        texs.push_back(t);
    }
    texs.resize(6); // some go before their decode is done: nothing leaks or crashes
    for (size_t i = 0; i < texs.size(); ++i) {
        // The decode may or may not be finished by now; pixels() must give the picture either way.
        SDL_Surface* s = texs[i]->pixels();
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->w, i % 2 ? 16 : 40);
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    }
}

TEST_F(DrawFixture, APictureWhollyUnderAnOpaqueOneIsNotDrawnAndLetsGoOfWhatItHeld) {
    png("art/blue.png", 16, 8, 20, 20, 220);
    struct Case {
        const char* what;
        std::function<void(Engine&, Image& over)> set;
        // Whether the lower picture should have a GPU copy after one frame. A copy is made only
        // when a picture is drawn, so its absence means the picture was skipped.
        bool underDrawn;
    };
    // To hide what is below, the cover must be opaque, at full opacity, upright, visible, drawn
    // later and at least as large. One pixel aside is enough to leave a strip showing.
    const std::vector<Case> cases = {
        {"the same box, opaque, at full opacity", [](Engine&, Image&) {}, false},
        {"a larger cover", [](Engine&, Image& o) { o.scale(2); }, false},
        {"a cover at 99 % opacity", [](Engine&, Image& o) { o.alpha = 0.99f; }, true},
        {"a cover one pixel aside", [](Engine&, Image& o) { o.x += 1; }, true},
        {"a turned cover", [](Engine&, Image& o) { o.rotation = 30; }, true},
        {"a hidden cover", [](Engine&, Image& o) { o.visible = false; }, true},
        {"the cover drawn first", [](Engine& e, Image& o) { e.stage().insert(&o, 0); }, true},
    };
    for (const Case& c : cases) {
        // A new engine and renderer for each case, so that no texture comes in with a copy from
        // the case before.
        Engine eng(config());
        auto r = Renderer::offscreen(320, 480);
        Image* under = eng.newImageRectNoDimensions(eng.stage(), "art/red.png");
        Image* over = eng.newImageRectNoDimensions(eng.stage(), "art/blue.png");
        under->x = over->x = 100;
        under->y = over->y = 100;
        c.set(eng, *over);
        r->draw(eng.stage(), 320, 480);
        EXPECT_EQ(under->texture->tex != nullptr, c.underDrawn) << c.what;
    }

    // Shown, then covered for a while: its GPU copy and pixels go, and it is read again once it shows.
    Engine eng(config());
    auto r = Renderer::offscreen(320, 480);
    Image* under = eng.newImageRectNoDimensions(eng.stage(), "art/red.png");
    Image* over = eng.newImageRectNoDimensions(eng.stage(), "art/blue.png");
    under->x = under->y = over->y = 100;
    // The pictures are 16 wide and 40 apart, so both show in full at first.
    over->x = 140;
    r->draw(eng.stage(), 320, 480);
    ASSERT_NE(under->texture->tex, nullptr);
    over->x = 100;
    for (int i = 0; i < 30; ++i)
        r->draw(eng.stage(), 320, 480);
    EXPECT_NE(under->texture->tex, nullptr) << "kept while it may show again soon";
    // That makes 70 covered frames in all. The limit lies somewhere between 30 and 70, and the
    // test does not pin it closer.
    for (int i = 0; i < 40; ++i)
        r->draw(eng.stage(), 320, 480);
    EXPECT_EQ(under->texture->tex, nullptr);
    EXPECT_FALSE(under->texture->holdsPixels());
    EXPECT_TRUE(under->texture->opaque) << "what its pixels were is remembered";
    over->x = 140;
    r->draw(eng.stage(), 320, 480);
    Uint32 px = 0;
    const SDL_Rect at{100, 100, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(r->sdl(), &at, SDL_PIXELFORMAT_ARGB8888, &px, 4), 0);
    // The mask drops alpha. DC1414 is 220, 20, 20, the colour the file was made with.
    EXPECT_EQ(px & 0xFFFFFF, 0xDC1414u) << "red again";

    // Once a renderer has its pixels, showing the picture again decodes nothing.
    under->texture->prefetch();
    EXPECT_FALSE(under->texture->holdsPixels());
}

TEST_F(DrawFixture, APictureKeptButLongUndrawnGivesBackItsGpuCopy) {
    Engine eng(config());
    Image* img = eng.newImageRectNoDimensions(eng.stage(), "art/red.png");
    // The test holds the sheet itself, so the texture outlives the sprite and only its GPU copy is
    // at stake.
    auto sheet = eng.newImageSheet("art/sheet.png", 10, 10, 4); // held, as the riders' sheets are
    Sprite* sp = eng.newSprite(eng.stage(), sheet, {Sequence{"all", 1, 4, {}, 0, 0, false}});
    img->x = img->y = sp->y = 100;
    sp->x = 200;
    eng.render();
    ASSERT_NE(img->texture->tex, nullptr);
    ASSERT_NE(sheet->texture->tex, nullptr);
    sp->remove(); // the sheet stays
    for (int i = 0; i < 200; ++i)
        eng.render();
    EXPECT_NE(sheet->texture->tex, nullptr) << "kept while it may show again soon";
    // A picture that is no longer on the stage is kept longer than a covered one: past 200 frames,
    // and gone by 400.
    for (int i = 0; i < 200; ++i)
        eng.render();
    EXPECT_EQ(sheet->texture->tex, nullptr);
    EXPECT_NE(img->texture->tex, nullptr) << "what is drawn every frame stays";
    Sprite* again = eng.newSprite(eng.stage(), sheet, {Sequence{"all", 1, 4, {}, 0, 0, false}});
    again->x = again->y = 150;
    eng.render();
    EXPECT_NE(sheet->texture->tex, nullptr) << "read again when shown";
}

TEST_F(DrawFixture, AFrameCountsAsChangedOnlyWhenSomethingShownChanges) {
    Engine eng(config());
    Group* g = eng.newGroup(eng.stage());
    Image* img = eng.newImageRectNoDimensions(*g, "art/red.png");
    auto sheet = eng.newImageSheet("art/sheet.png", 10, 10, 4);
    Sprite* sp = eng.newSprite(*g, sheet, {Sequence{"all", 1, 4, {}, 0, 0, false}});
    Text* txt = eng.newText(*g, "12", "SuplexmentaryComicNC", 12);
    RectShape* r = eng.newRect(*g, 10, 10);
    Line* ln = eng.newLine(*g, {{0, 0}, {5, 5}});
    Image* hidden = eng.newImageRectNoDimensions(*g, "art/red.png");
    hidden->visible = false;

    EXPECT_TRUE(eng.frameChanged()); // the first frame
    // Each call compares the scene with what the last call saw and then remembers it, so asking
    // twice without a change gives false.
    EXPECT_FALSE(eng.frameChanged());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up on one scene and their order matters: those that use the sprite must
    // come before the one that removes it.
    const std::vector<Case> cases = {
        {"moved", [&] { img->x += 1; }},
        {"faded", [&] { g->alpha = 0.5f; }},
        {"scaled", [&] { sp->xScale = 2; }},
        {"turned", [&] { r->rotation = 10; }},
        {"tinted", [&] { img->setFillColor(rgb(10, 20, 30)); }},
        {"another frame", [&] { sp->setFrame(3); }},
        {"new words", [&] { txt->setText("13"); }},
        {"recoloured text", [&] { txt->color = rgb(255, 0, 0); }},
        {"refilled", [&] { r->fill = rgb(1, 2, 3); }},
        {"line bent",
         [&] {
             ln->points[1] = {6, 2};
         }},
        {"shown", [&] { hidden->visible = true; }},
        {"restacked", [&] { img->toFront(); }},
        {"removed", [&] { sp->remove(); }},
        {"clipped",
         [&] {
             g->clip = Bounds{0, 0, 5, 5};
         }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(eng.frameChanged()) << c.what;
        EXPECT_FALSE(eng.frameChanged()) << c.what << ", asked again";
    }

    // Nothing moves, yet a frame is drawn again every half second; and on demand.
    int drawn = 0;
    for (int f = 0; f < 30; ++f) {
        // Only the clock moves. Thirty frames last about a second, which makes two of the
        // half-second redraws.
        eng.step(eng.now() + Engine::kFrameMs);
        drawn += eng.frameChanged();
    }
    EXPECT_EQ(drawn, 2);
    eng.invalidateFrame();
    EXPECT_TRUE(eng.frameChanged());
}

// A scene that changed in every frame for a while is drawn without being hashed each frame; once it
// stands still it is found so within a few frames, and then stays so.
TEST_F(DrawFixture, ABusySceneThatStopsIsSoonFoundStill) {
    Engine eng(config());
    Image* img = eng.newImageRectNoDimensions(eng.stage(), "art/red.png");
    // Long enough for the engine to take the scene as busy. While it moves, each frame must still
    // be reported as changed.
    for (int f = 0; f < 5 * int(Engine::kBusyFrames); ++f) {
        img->x += 1;
        EXPECT_TRUE(eng.frameChanged()) << "moving, frame " << f;
    }
    int firstStill = -1;
    for (int f = 0; f < 3 * int(Engine::kBusyFrames); ++f) {
        // The clock is not stepped in this loop, so the half-second redraw cannot pass for a
        // change.
        const bool changed = eng.frameChanged();
        if (!changed && firstStill < 0) firstStill = f;
        // From the first still frame on, none may count as changed again.
        if (firstStill >= 0) {
            EXPECT_FALSE(changed) << "still, frame " << f;
        }
    }
    EXPECT_GE(firstStill, 0) << "never found still";
    EXPECT_LE(firstStill, int(Engine::kBusyFrames));
    // One small move has to be noticed at once, without waiting for the scene to count as busy.
    img->x += 1;
    EXPECT_TRUE(eng.frameChanged()) << "moved again";
}

} // namespace
} // namespace hl
