// The ready-made controls: the two-image button and the scrolling list.
#include "platform/core/widgets.h"
#include "platform/sdl/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace hl {
namespace {

// Gives each test a temporary asset folder with three PNGs and an engine of 320 x 480 points that
// reads from it. Tests drive the engine by hand: touch() delivers an event at the current time and
// eng->step() moves the clock.
struct WidgetFixture : ::testing::Test {
    // mkdtemp writes the real name over the six X's, so it needs the writable buffer of a local
    // string rather than a literal.
    fs::path dir = [] {
        std::string t = (fs::temp_directory_path() / "hoistling-widgets-XXXXXX").string();
        return fs::path(mkdtemp(t.data()));
    }();
    // Owns the engine; eng below is a plain pointer to it, valid between SetUp and the reset in
    // TearDown.
    std::unique_ptr<Engine> engp;
    Engine* eng = nullptr;

    void SetUp() override {
        // The last 0 keeps a driver the environment has already chosen; dummy is only the
        // fallback.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        fs::create_directories(dir / "art");
        png("art/button_play.png", 100, 40);
        png("art/button_play_dn.png", 100, 40);
        png("art/button_home.png", 60, 30);
        EngineConfig c;
        c.displayW = 320;
        c.displayH = 480;
        c.assetRoot = dir.string();
        engp = std::make_unique<Engine>(c);
        eng = engp.get();
    }
    void TearDown() override {
        // The engine goes before the folder it reads from, and the error_code form keeps a failed
        // removal from throwing out of the teardown.
        engp.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void png(const std::string& rel, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s, (dir / rel).c_str()), 0);
        SDL_FreeSurface(s);
    }
    void touch(Phase ph, float x, float y, int id = 0) {
        TouchEvent e;
        e.phase = ph;
        e.x = x;
        e.y = y;
        e.id = id;
        eng->touch(e);
    }
    void tap(float x, float y) {
        touch(Phase::Began, x, y);
        touch(Phase::Ended, x, y);
    }
    // A finger moving in frame steps, as the driver's drag does; ends where it stops.
    void drag(float x1, float y1, float x2, float y2, double ms, bool end = true) {
        touch(Phase::Began, x1, y1);
        // A drag shorter than one frame would give 0 steps and no Moved at all, so there is at
        // least one.
        int steps = std::max(1, int(ms / Engine::kFrameMs));
        double t0 = eng->now();
        for (int i = 1; i <= steps; ++i) {
            // The clock moves before the finger, so each Moved comes one frame after the event
            // before it and the drag has a real speed. Times count from t0, so no rounding builds
            // up.
            eng->step(t0 + i * Engine::kFrameMs);
            float f = float(i) / float(steps);
            touch(Phase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        }
        if (end) touch(Phase::Ended, x2, y2);
    }
};

// ---- the control rule ----------------------------------------------------------------------

// Any object made a control acts only on a touch that began on it and ends over it.
TEST_F(WidgetFixture, AControlActsOnlyOnATouchThatBeganOnItAndEndsOverIt) {
    RectShape* r = eng->newRect(eng->stage(), 100, 40); // covers x 110..210, y 80..120
    r->x = 160;
    r->y = 100;
    int presses = 0, releases = 0;
    std::vector<bool> looks;
    bool enabled = true;
    ControlDef c;
    c.onPress = [&] { ++presses; };
    c.onRelease = [&] { ++releases; };
    c.onLook = [&](bool down) { looks.push_back(down); };
    c.enabled = [&] { return enabled; };
    makeControl(*r, std::move(c));

    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        int releases;
    } cases[] = {
        {"a tap", 160, 100, 160, 100, 1},
        {"from outside onto it", 160, 300, 160, 100, 0},
        {"from it to outside", 160, 100, 160, 300, 0},
        {"from it, off and back", 160, 100, 170, 110, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        releases = 0;
        touch(Phase::Began, k.x1, k.y1);
        // Every case passes through this point outside the shape, so even the tap leaves and comes
        // back: only where the touch began and where it ended may decide.
        touch(Phase::Moved, 160, 300);
        touch(Phase::Moved, k.x2, k.y2);
        touch(Phase::Ended, k.x2, k.y2);
        EXPECT_EQ(releases, k.releases);
        EXPECT_EQ(eng->focus(), nullptr);
    }
    // Three of the four cases begin on the shape; the one from outside adds no press.
    EXPECT_EQ(presses, 3);
    ASSERT_FALSE(looks.empty());
    EXPECT_FALSE(looks.back());
    // A cancelled touch, and a disabled control, do nothing.
    releases = 0;
    touch(Phase::Began, 160, 100);
    touch(Phase::Cancelled, 160, 100);
    enabled = false;
    touch(Phase::Began, 160, 100);
    touch(Phase::Ended, 160, 100);
    EXPECT_EQ(releases, 0);
}

// ---- button --------------------------------------------------------------------------------

struct ButtonFixture : WidgetFixture {
    int presses = 0, releases = 0;
    Button* make(float x = 160, float y = 100) {
        ButtonDef d;
        d.image = "art/button_play.png";
        d.pressed = "art/button_play_dn.png";
        d.x = x;
        d.y = y;
        d.pressScale = 1.1f;
        d.onPress = [this] { ++presses; };
        d.onRelease = [this] { ++releases; };
        return Button::create(*eng, eng->stage(), d);
    }
};

TEST_F(ButtonFixture, ReleaseActsOnlyForATouchThatBeganOnItAndEndsOverIt) {
    Button* b = make(); // covers x 110..210, y 80..120
    // Unnamed in its definition, the button takes its image's file name without folder and
    // extension.
    EXPECT_EQ(b->view()->name, "button_play");
    EXPECT_EQ(eng->findTouchable("button_play"), b->view());

    touch(Phase::Began, 160, 100);
    EXPECT_TRUE(b->pressed());
    EXPECT_FLOAT_EQ(b->view()->xScale, 1.1f);
    EXPECT_EQ(eng->focus(), b->view());
    touch(Phase::Ended, 160, 100);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(b->pressed());
    EXPECT_FLOAT_EQ(b->view()->xScale, 1);

    drag(160, 100, 160, 300, 200); // dragged off before the end: no action
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(b->pressed());

    // The touch at 50, 350 starts on this shape, so the button must ignore its end at 160, 100.
    // Presses stand at 2 by then, one from the first touch and one from the drag.
    RectShape* other = eng->newRect(eng->stage(), 100, 100);
    anchor::TopLeft(*other);
    other->y = 300;
    other->onTouch = [](Node&, const TouchEvent&) { return true; };
    touch(Phase::Began, 50, 350); // began elsewhere, ends on the button
    touch(Phase::Ended, 160, 100);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(presses, 2);

    b->enabled = false;
    tap(160, 100);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 1);
}

TEST_F(ButtonFixture, AnActionThatRemovesTheButtonIsSafeAndLeavesNothingRunning) {
    size_t before = eng->liveNodes();
    Button* b = make();
    Group* view = b->view();
    ButtonDef d;
    d.image = "art/button_home.png";
    d.x = 160;
    d.y = 300;
    // Removes the other button, not the one being tapped, from inside the handling of a touch.
    d.onRelease = [&] { view->remove(); };
    Button* home = Button::create(*eng, eng->stage(), d);
    EXPECT_EQ(home->view()->name, "button_home");
    EXPECT_FLOAT_EQ(home->view()->width(), 60);
    tap(160, 300);
    EXPECT_EQ(eng->findTouchable("button_play"), nullptr);
    home->view()->remove();
    // The nodes are counted after a step, not straight after remove(), and must be back to the
    // number before either button was made.
    eng->step(1);
    EXPECT_EQ(eng->liveNodes(), before);
    tap(160, 100);
    EXPECT_EQ(releases, 0);
}

TEST_F(ButtonFixture, SetImagesRenamesAButtonNamedByItsImage) {
    Button* b = make();
    b->setImages("art/button_home.png", "");
    EXPECT_EQ(b->view()->name, "button_home");
    EXPECT_FLOAT_EQ(b->view()->width(), 60);
}

// ---- scroll list ---------------------------------------------------------------------------

struct ListFixture : WidgetFixture {
    std::vector<std::string> rowEvents;
    ScrollList* list = nullptr;
    void SetUp() override {
        WidgetFixture::SetUp();
        ListDef d;
        d.left = 0;
        d.top = 100;
        d.width = 320;
        d.height = 200;
        d.onRowRender = [](Group& row, int index, float, float) {
            row.name = "row:" + std::to_string(index);
        };
        d.onRowTouch = [this](int index, Phase ph, const TouchEvent&) {
            // Indexed by the number of the phase, so the order must match the Phase enum: Began,
            // Moved, Ended, Cancelled.
            const char* p[] = {"began", "moved", "ended", "cancelled"};
            rowEvents.push_back(std::to_string(index) + ":" + p[int(ph)]);
        };
        list = ScrollList::create(*eng, eng->stage(), d);
        // The heading is row 0 and covers 0..25; row n after it covers 25 + 50(n - 1) to 25 + 50n,
        // so row 3 is 125..175.
        list->insertRow(25, true); // a heading
        for (int i = 1; i <= 10; ++i)
            list->insertRow(50);
        // 525 points of rows in a 200-point window: scrolls from 0 to -325.
    }
};

TEST_F(ListFixture, TapsReachTheRowAndDragsScrollInstead) {
    tap(100, 200); // row 2 (75..125 in the list)
    EXPECT_EQ(rowEvents, (std::vector<std::string>{"2:began", "2:ended"}));
    rowEvents.clear();
    tap(100, 110); // the heading: no row touches
    EXPECT_TRUE(rowEvents.empty());

    // Starts at 150 in the list, on row 3, and pulls the content up by 100. The window then shows
    // 100..300 of the list, so row 1 (25..75) is gone while row 3 is in view.
    drag(100, 250, 100, 150, 500);
    EXPECT_EQ(rowEvents, (std::vector<std::string>{"3:began", "3:cancelled"}));
    EXPECT_NEAR(list->scrollY(), -100, 1.0);
    EXPECT_FALSE(list->rowVisible(1));
    EXPECT_TRUE(list->rowVisible(3));
    // It glides on a little after the finger lifts, and comes to rest inside its range.
    eng->step(eng->now() + 2000);
    EXPECT_LT(list->scrollY(), -110);
    EXPECT_GE(list->scrollY(), -325);
}

TEST_F(ListFixture, BouncesBackAtTheEndsByTheClock) {
    drag(100, 150, 100, 250, 300, false);  // pulled down past the top
    EXPECT_NEAR(list->scrollY(), 50, 0.5); // follows at half speed beyond the end
    touch(Phase::Ended, 100, 250);
    double released = eng->now();
    // Position must follow the clock and not the number of steps: single steps of this size still
    // have to land on the way back, then exactly at 0.
    eng->step(released + 100);
    EXPECT_GT(list->scrollY(), 0);
    eng->step(released + 400);
    EXPECT_GT(list->scrollY(), 0);
    EXPECT_LT(list->scrollY(), 50);
    eng->step(released + 1500);
    EXPECT_FLOAT_EQ(list->scrollY(), 0);

    // A fast fling up runs past the bottom and comes back to it.
    drag(100, 290, 100, 110, 100);
    double t = eng->now();
    // The overshoot is over before the 90 frames are, so it is noted on the way; the half point
    // keeps rounding from counting as one.
    bool overshot = false;
    for (int i = 1; i <= 90; ++i) {
        eng->step(t + i * Engine::kFrameMs);
        if (list->scrollY() < -325.5f) overshot = true;
    }
    EXPECT_TRUE(overshot);
    EXPECT_FLOAT_EQ(list->scrollY(), -325);
}

TEST_F(ListFixture, WheelAndIndexScrollingStayInRangeAndRowsOutsideTheWindowAreHidden) {
    list->scrollBy(-1000);
    EXPECT_FLOAT_EQ(list->scrollY(), -325);
    list->scrollBy(40);
    EXPECT_FLOAT_EQ(list->scrollY(), -285);
    list->scrollToIndex(0);
    EXPECT_FLOAT_EQ(list->scrollY(), 0);

    // Rows below the window are neither touchable nor listed, but can be found and revealed.
    EXPECT_EQ(eng->findTouchable("row:9"), nullptr);
    // 310 is 210 in the list, inside row 4 (175..225), whose upper half shows: the window's edge
    // at 300 must stop touches too.
    tap(100, 310); // just below the window, where row 6 lies unseen
    EXPECT_TRUE(rowEvents.empty());
    Node* row9 = eng->findNamed("row:9");
    ASSERT_NE(row9, nullptr);
    ASSERT_EQ(ScrollList::holding(row9), list);
    // Row 9 ends at 475 and the window is 200 high, so the least scroll that shows it is -275.
    list->reveal(*row9);
    EXPECT_TRUE(list->rowVisible(9));
    EXPECT_EQ(eng->findTouchable("row:9"), row9);

    // Row 5 starts at 225, so the target is -225. Halfway through the 300 ms the list is halfway
    // from -275, at -250.
    list->scrollToIndex(5, 300);
    eng->step(eng->now() + 150);
    EXPECT_NEAR(list->scrollY(), -250, 0.5); // from -275, revealed above
    eng->step(eng->now() + 300);
    EXPECT_FLOAT_EQ(list->scrollY(), -225);

    list->reloadRow(3);
    EXPECT_EQ(list->rowGroup(3)->name, "row:3");
    list->deleteAllRows();
    EXPECT_EQ(list->numRows(), 0);
    EXPECT_FLOAT_EQ(list->scrollY(), 0);
    eng->step(eng->now() + 1);
    EXPECT_EQ(eng->findNamed("row:3"), nullptr);
}

TEST_F(WidgetFixture, AButtonInARowTapsButHandsADragToItsList) {
    int released = 0;
    ListDef d;
    d.top = 0;
    d.height = 200;
    d.onRowRender = [&](Group& row, int, float w, float h) {
        // Centred in its row, the button covers 5..45 of the 50 points, so both the tap at 25 and
        // the drag from 175, the middle of row 3, begin on a button.
        ButtonDef b;
        b.image = "art/button_play.png";
        b.x = w / 2;
        b.y = h / 2;
        b.onRelease = [&] { ++released; };
        Button::create(*eng, row, b);
    };
    ScrollList* list = ScrollList::create(*eng, eng->stage(), d);
    for (int i = 0; i < 10; ++i)
        list->insertRow(50);
    tap(160, 25);
    EXPECT_EQ(released, 1);
    drag(160, 175, 160, 75, 300);
    EXPECT_EQ(released, 1);
    EXPECT_LT(list->scrollY(), -80);
    EXPECT_EQ(eng->focus(), nullptr);
}

TEST_F(ListFixture, AListRemovedMidFlingStopsCleanly) {
    drag(100, 290, 100, 110, 100);
    list->view()->remove();
    // Two seconds would carry the glide to its end, so anything still moving the removed rows
    // would show up here.
    eng->step(eng->now() + 2000);
    EXPECT_EQ(eng->liveTransitions(), 0u);
    EXPECT_EQ(eng->liveNodes(), 3u); // the stage, the scene layer and the overlay
}

} // namespace
} // namespace hl
