// Drawing only what changed: on an output that keeps its pixels, every frame painted in parts must
// equal the same frame painted whole, whatever moved, appeared, vanished or changed order, and a
// small change must paint a small part.
#include "platform/core/engine.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"
#include "support/game_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace hl {
namespace {

std::vector<Uint32> readAll(Renderer& r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r.sdl(), &w, &h);
    std::vector<Uint32> px(size_t(w) * size_t(h));
    EXPECT_EQ(SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    return px;
}

long paintedPixels(const Renderer& r) {
    long n = 0;
    for (const SDL_Rect& d : r.damage())
        n += long(d.w) * d.h;
    return n;
}

// A sheet of `frames` square frames of 40 pixels in a row, all `fill`, with a 6-pixel dot of `dot`
// at each given place (sheet pixels); shown at its pixel size, as the game's art is.
std::shared_ptr<ImageSheet> rowSheet(int frames, Uint32 fill, Uint32 dot,
                                     const std::vector<SDL_Point>& dots) {
    auto sheet = std::make_shared<ImageSheet>();
    sheet->texture = std::make_shared<Texture>();
    sheet->texture->w = 40 * frames;
    sheet->texture->h = 40;
    sheet->texture->surface =
        SDL_CreateRGBSurfaceWithFormat(0, 40 * frames, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet->texture->surface, nullptr, fill);
    for (const SDL_Point& at : dots) {
        SDL_Rect r{at.x, at.y, 6, 6};
        SDL_FillRect(sheet->texture->surface, &r, dot);
    }
    sheet->frameW = sheet->frameH = 40;
    sheet->pointScale = 0.5f;
    sheet->numFrames = frames;
    sheet->columns = frames;
    return sheet;
}

// How many pixels of what `kept` shows now differ from a fresh output's first drawing of the frame.
size_t unlikeAFirstDrawing(Renderer& kept, Group& stage, float cw, float ch) {
    const std::vector<Uint32> parts = readAll(kept);
    auto fresh = Renderer::offscreen(640, 1136);
    EXPECT_TRUE(fresh);
    if (!fresh) return parts.size();
    fresh->setPreserved(true);
    fresh->draw(stage, cw, ch);
    const std::vector<Uint32> first = readAll(*fresh);
    size_t differ = 0;
    for (size_t i = 0; i < first.size() && i < parts.size(); ++i)
        differ += parts[i] != first[i];
    return differ;
}

// Draws the frame in parts, then whole on the same output, and says where the two differ. The parts
// never overlap: a pixel painted twice over would blend twice.
std::string partsAgainstWhole(Renderer& r, Group& stage, float cw, float ch, long* painted = nullptr) {
    r.draw(stage, cw, ch);
    if (painted) *painted = paintedPixels(r);
    const std::vector<Uint32> parts = readAll(r);
    const std::vector<SDL_Rect>& d = r.damage();
    for (size_t i = 0; i < d.size(); ++i)
        for (size_t j = i + 1; j < d.size(); ++j)
            if (SDL_HasIntersection(&d[i], &d[j])) return "two parts overlap";
    r.invalidate();
    r.draw(stage, cw, ch);
    const std::vector<Uint32> whole = readAll(r);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r.sdl(), &w, &h);
    for (size_t i = 0; i < whole.size(); ++i)
        if (parts[i] != whole[i]) {
            char msg[160];
            std::snprintf(msg, sizeof msg, "first difference at (%d, %d): %08x painted in parts, %08x whole",
                          int(i % size_t(w)), int(i / size_t(w)), parts[i], whole[i]);
            return msg;
        }
    return "";
}

TEST(PartialRedraw, EveryKindOfChangeMatchesAWholeDrawAndSmallChangesPaintLittle) {
    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    Group& root = eng.stage();
    RectShape* sky = eng.newRect(root, 320, 568);
    anchor::TopLeft(*sky);
    sky->setGradient(rgb(40, 90, 200), rgb(200, 220, 255));
    RectShape* box = eng.newRect(root, 40, 30);
    box->fill = rgb(220, 40, 40);
    RectShape* pill = eng.newRect(root, 90, 30);
    pill->cornerRadius = 12;
    pill->strokeWidth = 3;
    pill->fill = rgb(20, 160, 90, 200);
    pill->stroke = rgb(10, 10, 10);
    Line* line = eng.newLine(root, {{10, 400}, {150, 460}, {300, 420}});
    line->strokeWidth = 4;
    line->color = rgb(250, 250, 0);
    Text* label = eng.newText(root, "12:00AM", "Ackbar", 24);
    label->x = 200;
    label->y = 60;
    Group* window = eng.newGroup(root);
    window->clip = Bounds{100, 200, 220, 300};
    RectShape* inside = eng.newRect(*window, 60, 60);
    inside->fill = rgb(255, 255, 255);
    Image* pic = eng.newImageRectNoDimensions(root, "art/balloon.png");
    // A sheet of four frames alike but for a small square that moves.
    auto sheet = rowSheet(4, 0xFF3060A0, 0xFFFFE000, {{4, 10}, {52, 10}, {100, 10}, {148, 10}});
    Sprite* walker = eng.newSprite(root, sheet, {Sequence{"walk", 1, 4, {}, 400, 0, false}});
    walker->x = 280;
    walker->y = 150;
    // Mostly clear frames: a dot that jumps about, and one frame with nothing in it. Only the dot's
    // pixels can change anything, so they alone are painted; the rest must still come out right.
    auto ghosts = rowSheet(4, 0x00000000, 0xC0F02080, {{30, 0}, {40, 2}, {150, 34}}); // at frame edges, too
    Sprite* ghost = eng.newSprite(root, ghosts, {Sequence{"flit", 1, 4, {}, 400, 0, false}});
    ghost->x = 70;
    ghost->y = 98;

    auto r = Renderer::offscreen(640, 1136);
    ASSERT_TRUE(r);
    r->setPreserved(true);
    r->draw(root, 320, 568);
    const long all = 640L * 1136L;
    EXPECT_EQ(paintedPixels(*r), all) << "the first frame is painted whole";
    r->draw(root, 320, 568);
    EXPECT_EQ(paintedPixels(*r), 0) << "an unchanged frame paints nothing";

    RectShape* extra = nullptr;
    for (int f = 0; f < 40; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        box->x = 30 + 5.3f * f;
        box->y = 100 + 2.1f * f;
        pill->rotation = 9.f * f;
        pill->x = 160;
        pill->y = 300;
        pic->x = 60 + f;
        pic->y = 520 - f;
        pic->xScale = 1 + 0.02f * f;
        inside->x = 80 + 4 * f; // slides through the clip's edge
        inside->y = 240;
        if (f % 3 == 0) label->setText(std::to_string(f) + ":00PM");
        if (f % 5 == 0) line->points[1].y = 440 + float(f);
        if (f == 10) {
            extra = eng.newRect(root, 100, 100);
            extra->fill = rgb(0, 0, 0, 128);
            extra->x = 160;
            extra->y = 300;
        }
        if (f == 20) box->toFront(); // an order change with nothing moved is a change too
        if (f == 25) pill->toBack();
        if (f == 30) extra->remove();
        if (f == 35) sky->setGradient(rgb(10, 10, 40), rgb(60, 20, 90));
        walker->setFrame(f % 4 + 1);
        ghost->setFrame((f * 3) % 4 + 1);
        if (f == 12) ghost->toFront();
        const std::string diff = partsAgainstWhole(*r, root, 320, 568);
        EXPECT_EQ(diff, "");
        if (!diff.empty()) break;
    }

    // A sprite stepping a frame paints about the square that moved, not its whole box.
    r->draw(root, 320, 568);
    walker->setFrame(walker->frame() % 4 + 1);
    r->draw(root, 320, 568);
    EXPECT_GT(paintedPixels(*r), 0);
    EXPECT_LT(paintedPixels(*r), 80L * 80L / 2);
    // The sky changes behind an opaque band in front of everything: the band's rows are not painted.
    RectShape* band = eng.newRect(root, 320, 400);
    anchor::TopLeft(*band);
    band->y = 100;
    band->fill = rgb(90, 60, 30);
    r->draw(root, 320, 568);
    sky->setGradient(rgb(200, 10, 40), rgb(60, 220, 90));
    EXPECT_EQ(partsAgainstWhole(*r, root, 320, 568), "");
    sky->setGradient(rgb(20, 100, 40), rgb(160, 20, 190));
    r->draw(root, 320, 568);
    EXPECT_GT(paintedPixels(*r), 0);
    for (const SDL_Rect& d : r->damage())
        EXPECT_TRUE(d.y >= 1000 || d.y + d.h <= 200) << d.y << " " << d.h;
    band->remove();

    // One small thing moving paints about its own size, not the frame.
    r->draw(root, 320, 568);
    box->x += 3;
    r->draw(root, 320, 568);
    EXPECT_GT(paintedPixels(*r), 0);
    EXPECT_LT(paintedPixels(*r), all / 50);
    // A forgotten output is painted whole again.
    r->invalidate();
    r->draw(root, 320, 568);
    EXPECT_EQ(paintedPixels(*r), all);
}

// A scaled picture whose lower half is clear, with a part's edge through its box: through the clear
// half (its painted box lies inside the part), and through the painted half (a box that moves over
// it). Either way the picture must be sampled as when the frame is painted whole.
TEST(PartialRedraw, AScaledPictureCutByAPartsEdgeIsSampledAsWhole) {
    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    Group& root = eng.stage();
    RectShape* back = eng.newRect(root, 320, 568);
    anchor::TopLeft(*back);
    back->fill = rgb(30, 30, 60);
    // One 40-pixel frame: a fine pattern in the upper half, clear below, so any other sampling shows.
    auto sheet = rowSheet(1, 0x00000000, 0xFFFFFFFF, {});
    SDL_Surface* s = sheet->texture->surface;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                0xFF000000u | Uint32((x * 37 + y * 11) % 256) << 16 | Uint32((x * y * 5) % 256) << 8 |
                Uint32(((x ^ y) * 29) % 256);
    Sprite* pic = eng.newSprite(root, sheet, {Sequence{"still", 1, 1, {}, 100, 0, false}});
    anchor::TopLeft(*pic);
    pic->x = 100;
    pic->y = 200;
    pic->xScale = pic->yScale = 1.7f; // 68 pixels square on the output, its upper 34 painted
    RectShape* dot = eng.newRect(root, 6, 6);
    dot->fill = rgb(250, 200, 0);

    auto r = Renderer::offscreen(640, 1136);
    ASSERT_TRUE(r);
    r->setPreserved(true);
    r->draw(root, 320, 568);
    struct Case {
        const char* where;
        float x, y; // the dot's places, content points; it moves a point right each frame
        bool tint;  // the picture's tint changes each frame: its painted box is painted again
    } cases[] = {
        {"the picture's painted box, far from the dot", 20, 20, true},
        {"below the painted half, inside the picture's box", 96, 226, false},
        {"over the painted half", 110, 204, false},
        {"over the painted half's lower edge", 120, 213, false},
    };
    for (const Case& c : cases)
        for (int f = 0; f < 6; ++f) {
            SCOPED_TRACE(std::string(c.where) + ", frame " + std::to_string(f));
            dot->x = c.x + f;
            dot->y = c.y;
            if (c.tint) pic->tint = Color{1, 1 - 0.05f * float(f + 1), 1, 1};
            long painted = 0;
            ASSERT_EQ(partsAgainstWhole(*r, root, 320, 568, &painted), "");
            ASSERT_LT(painted, 640L * 1136L / 4) << "painted in parts";
        }
}

// A dark stage with one picture scaled by 1.7 (so every drawing of it is a scaled copy) and a small
// dot elsewhere, drawn on an output that keeps its pixels between frames.
struct ScaledPicture {
    Engine eng{EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true}};
    Group& root = eng.stage();
    Image* pic = nullptr;
    RectShape* dot = nullptr;
    std::unique_ptr<Renderer> kept = Renderer::offscreen(640, 1136);

    explicit ScaledPicture(std::shared_ptr<Texture> first) {
        RectShape* back = eng.newRect(root, 320, 568);
        anchor::TopLeft(*back);
        back->fill = rgb(30, 30, 60);
        pic = root.add(std::make_unique<Image>(eng, std::move(first), 20.f, 20.f));
        anchor::TopLeft(*pic);
        pic->x = 100;
        pic->y = 200;
        pic->xScale = pic->yScale = 1.7f;
        dot = eng.newRect(root, 6, 6);
        dot->fill = rgb(250, 200, 0);
        dot->y = 20;
        if (kept) kept->setPreserved(true);
    }
    void draw() { kept->draw(root, 320, 568); }
};

// A scaled picture is scaled once and kept for the frames after; one that takes over the page cell
// of another of the same size is scaled afresh from its own pixels. The reference is a second
// output drawing each frame for the first time (a whole frame on the same output would reuse what
// it kept too).
TEST(PartialRedraw, APictureInTheCellOfAnotherIsScaledFromItsOwnPixels) {
    ScaledPicture sp(rowSheet(1, 0xFF3060A0, 0xFFFFE000, {{4, 4}})->texture);
    ASSERT_TRUE(sp.kept);
    sp.dot->x = 20;
    sp.draw();
    const Uint32 fills[] = {0xFFA06030, 0x80E02020, 0xFF3060A0};
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE("picture " + std::to_string(f + 1));
        // The old picture goes first, so the new one is uploaded into the cell it leaves.
        sp.pic->texture.reset();
        sp.pic->texture = rowSheet(1, fills[f], 0xFF00E0FF, {{20 + 4 * f, 24}})->texture;
        sp.dot->x += 1; // another part changes too
        sp.pic->tint = Color{1, 1, 1, f == 1 ? 0.5f : 1.f};
        sp.draw();
        EXPECT_EQ(unlikeAFirstDrawing(*sp.kept, sp.root, 320, 568), 0u)
            << "pixels unlike a first drawing of the frame";
        // Kept or not, drawn whole it is the same.
        EXPECT_EQ(partsAgainstWhole(*sp.kept, sp.root, 320, 568), "");
    }
}

// A scaled picture not drawn for a while is let go, and its texture may serve the next picture of its
// size: that one is painted over it whole, with nothing of the one before left.
TEST(PartialRedraw, AScaledPictureLetGoLeavesNothingInTheNextOfItsSize) {
    auto first = rowSheet(1, 0xFFF0F0F0, 0xFFFF0000, {{2, 2}, {30, 30}})->texture;
    // Half clear, so anything left under it would show.
    auto second = rowSheet(1, 0x00000000, 0xFF00E0FF, {{20, 24}})->texture;
    ScaledPicture sp(first);
    ASSERT_TRUE(sp.kept);
    sp.draw();
    sp.pic->visible = false;
    for (int f = 0; f < 120; ++f) { // four seconds without it
        sp.dot->x = float(f % 200);
        sp.draw();
    }
    sp.pic->texture = second;
    sp.pic->visible = true;
    sp.draw();
    EXPECT_EQ(unlikeAFirstDrawing(*sp.kept, sp.root, 320, 568), 0u)
        << "pixels unlike a first drawing of the frame";
}

// Parts far apart that show the same pictures are painted together: each texture is bound once for
// all of them, not once in each part.
TEST(PartialRedraw, PartsShowingTheSamePicturesBindEachTextureOnce) {
    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    Group& root = eng.stage();
    RectShape* back = eng.newRect(root, 320, 568);
    anchor::TopLeft(*back);
    back->fill = rgb(30, 30, 60);
    auto sheet = rowSheet(2, 0xFF3060A0, 0xFFFFE000, {{44, 10}});
    // Two walkers at opposite corners, each with a balloon over it from another texture.
    std::vector<Sprite*> walkers;
    for (float at : {20.f, 480.f}) {
        Sprite* w = eng.newSprite(root, sheet, {Sequence{"walk", 1, 2, {}, 400, 0, false}});
        w->x = at * 0.6f;
        w->y = at;
        walkers.push_back(w);
        Image* b = eng.newImageRectNoDimensions(root, "art/balloon.png");
        b->x = w->x + 4;
        b->y = w->y - 6;
    }
    auto r = Renderer::offscreen(640, 1136);
    ASSERT_TRUE(r);
    r->setPreserved(true);
    r->draw(root, 320, 568);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (Sprite* w : walkers)
            w->setFrame(f % 2 + 1);
        EXPECT_EQ(partsAgainstWhole(*r, root, 320, 568), "");
        for (Sprite* w : walkers)
            w->setFrame((f + 1) % 2 + 1);
        r->draw(root, 320, 568);
        ASSERT_EQ(r->damage().size(), 2u) << "one part about each walker";
        EXPECT_EQ(r->lastSwitches(), 2u) << "the walkers' sheet, then the balloons' picture";
    }
}

// A frame with many changes of state is handed to the GL in parts, and looks the same for it.
TEST(PartialRedraw, AFrameIsHandedOverAfterEachBudgetOfStateChanges) {
    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    Group& root = eng.stage();
    std::vector<std::shared_ptr<ImageSheet>> sheets;
    for (int i = 0; i < 7; ++i) { // each its own texture, side by side, over one another in pairs
        sheets.push_back(rowSheet(1, 0xFF000000 | Uint32(0x230917 * (i + 1)), 0xFFFFFFFF, {{i * 5, 3}}));
        Sprite* s = eng.newSprite(root, sheets.back(), {Sequence{"still", 1, 1, {}, 100, 0, false}});
        s->x = 30.f + 12 * i;
        s->y = 40;
    }
    auto r = Renderer::offscreen(640, 1136);
    ASSERT_TRUE(r);
    r->draw(root, 320, 568);
    const std::vector<Uint32> plain = readAll(*r);
    const size_t changes = r->lastStateChanges();
    EXPECT_GE(changes, 7u);
    int handed = 0;
    r->setStateBudget(3, [&] {
        SDL_RenderFlush(r->sdl());
        ++handed;
    });
    r->draw(root, 320, 568);
    EXPECT_EQ(r->lastStateChanges(), changes);
    EXPECT_EQ(handed, int(changes / 3));
    EXPECT_TRUE(readAll(*r) == plain);
    r->setStateBudget(0, nullptr);
    handed = 0;
    r->draw(root, 320, 568);
    EXPECT_EQ(handed, 0);
}

// The game's own busiest frames: a day with full queues and a moving lift, then the report.
struct PartialGame : test::GameHarness {};

TEST_F(PartialGame, ABusyDayPaintedInPartsMatchesItPaintedWhole) {
    app = std::make_unique<App>(opts);
    for (const char* k : {"tutorials.intro", "tutorials.balloons", "tutorials.destfloor",
                          "tutorials.firstday", "tutorials.twitter"})
        app->set(k, 1);
    app->set("numDays", 5);
    app->set("numFloors", 10);
    app->start();
    Engine& eng = app->engine();
    wait(100);
    eng.render();
    Renderer* r = Renderer::of(eng);
    ASSERT_NE(r, nullptr);
    r->setPreserved(true);
    const float cw = eng.contentWidth(), ch = eng.contentHeight();
    auto frames = [&](int n, const char* where) {
        for (int f = 0; f < n; ++f) {
            wait(Engine::kFrameMs);
            const std::string diff = partsAgainstWhole(*r, eng.stage(), cw, ch);
            ASSERT_EQ(diff, "") << where << ", frame " << f;
        }
    };
    frames(20, "title");
    app->gotoScene("game");
    frames(15, "into the day");
    tap("button_play");
    for (int f = 1; f <= 10; ++f)
        for (int q = 0; q < 5; ++q)
            spawn(f, f % 10 + 1, 21 + (f * 5 + q) % 50);
    tap("floor.9");
    frames(60, "busy day");
}

} // namespace
} // namespace hl
