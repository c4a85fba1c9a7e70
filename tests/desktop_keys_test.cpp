// The desktop player's keys, fast-forward, screenshot names, window size and icon.
#include "app/app.h"
#include "app/options.h"
#include "platform/core/desktop_ui.h"
#include "platform/core/engine.h"
#include "platform/core/fast_forward.h"
#include "platform/core/widgets.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/window.h"
#include "tests/support/game_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace hl {
namespace {

using keys::Act;

TEST(DesktopKeys, TheKeyTableFollowsTheFloorLabelsAndTheTouches) {
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        Act act;
        const char* target;
    };
    const Case cases[] = {
        {SDLK_b, 0, Act::Tap, "floor.1"},
        {SDLK_g, 0, Act::Tap, "floor.2"},
        {SDLK_2, 0, Act::Tap, "floor.3"},
        {SDLK_5, 0, Act::Tap, "floor.6"},
        {SDLK_9, 0, Act::Tap, "floor.10"},
        {SDLK_KP_2, 0, Act::Tap, "floor.3"},
        {SDLK_KP_9, 0, Act::Tap, "floor.10"},
        {SDLK_b, KMOD_LSHIFT, Act::Tap, "floor.1"}, // a capital B is still the basement
        // No floor is labelled 1 or 0.
        {SDLK_1, 0, Act::None, ""},
        {SDLK_0, 0, Act::None, ""},
        {SDLK_KP_1, 0, Act::None, ""},
        {SDLK_SPACE, 0, Act::Tap, "statbar"},
        {SDLK_RETURN, 0, Act::Confirm, ""},
        {SDLK_KP_ENTER, 0, Act::Confirm, ""},
        {SDLK_RETURN, KMOD_LALT, Act::Fullscreen, ""},
        {SDLK_F11, 0, Act::Fullscreen, ""},
        {SDLK_ESCAPE, 0, Act::Dismiss, ""},
        {SDLK_F12, 0, Act::Screenshot, ""},
        {SDLK_F1, 0, Act::Help, ""},
        {SDLK_h, 0, Act::Help, ""},
        {SDLK_f, 0, Act::FastForward, ""},
        {SDLK_UP, 0, Act::Scroll, ""},
        {SDLK_PAGEDOWN, 0, Act::ScrollPage, ""},
        // The desktop's own shortcuts are never game keys.
        {SDLK_b, KMOD_LCTRL, Act::None, ""},
        {SDLK_2, KMOD_LALT, Act::None, ""},
        {SDLK_SPACE, KMOD_LGUI, Act::None, ""},
        {SDLK_a, 0, Act::None, ""},
    };
    for (const Case& c : cases) {
        keys::KeyAction a = keys::actionFor(c.key, c.mod);
        EXPECT_EQ(a.act, c.act) << SDL_GetKeyName(c.key) << " mod " << c.mod;
        EXPECT_EQ(a.target, c.target) << SDL_GetKeyName(c.key);
    }
    // Scrolling follows the key's direction and repeats while held; taps never repeat.
    EXPECT_EQ(keys::actionFor(SDLK_UP, 0).amount, 1);
    EXPECT_EQ(keys::actionFor(SDLK_DOWN, 0).amount, -1);
    EXPECT_EQ(keys::actionFor(SDLK_PAGEUP, 0).amount, 1);
    EXPECT_TRUE(keys::actionFor(SDLK_DOWN, 0).repeats);
    EXPECT_FALSE(keys::actionFor(SDLK_3, 0).repeats);
    EXPECT_FALSE(keys::actionFor(SDLK_SPACE, 0).repeats);
}

TEST(DesktopKeys, EnterAndEscapeChooseWhatIsOnTop) {
    using V = std::vector<std::string>;
    struct Case {
        V touchables; // back to front
        const char* enter;
        const char* escape;
    };
    const Case cases[] = {
        {{"floor.1", "statbar", "button_play"}, "button_play", ""},                       // the start panel
        {{"floor.1", "statbar", "button_posttweet", "button_close"}, "button_close", ""}, // the report
        {{"floor.1", "statbar", "tut1"}, "tut1", ""},                                     // a card
        {{"tab_store_dn", "upgrade_btn_play", "tut_upgrade"}, "tut_upgrade", ""},
        {{"floor.1", "button_play", "tut3"}, "tut3", ""}, // the card covers the panel
        {{"statbar", "button_close", "alert.1", "alert.2"}, "alert.1", "alert.2"},
        {{"alert.1"}, "alert.1", "alert.1"},
        {{"alert.1", "alert.2", "alert.3"}, "alert.1", "alert.3"},
        {{"row:Skill Point", "upgrade_btn_play", "advert"}, "advert", "advert"},
        {{"title_btn_play", "leaderboard"}, "leaderboard", "leaderboard"},
        // No panel or card: Enter does nothing rather than guess.
        {{"title_btn_play", "title_btn_credits"}, "", ""},
        {{"floor.1", "floor.2", "statbar"}, "", ""},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys::confirmTarget(c.touchables), c.enter) << ::testing::PrintToString(c.touchables);
        EXPECT_EQ(keys::dismissTarget(c.touchables), c.escape) << ::testing::PrintToString(c.touchables);
    }
}

struct DesktopEngine : ::testing::Test {
    std::unique_ptr<Engine> eng;
    void SetUp() override {
        EngineConfig c;
        c.headless = true;
        eng = std::make_unique<Engine>(c);
    }
    // A touchable rect logging its touches.
    RectShape* control(Group& g, const std::string& name, float x, float y, float w, float h,
                       std::vector<std::string>& log) {
        RectShape* r = eng->newRect(g, w, h);
        r->setAnchor(0, 0);
        r->x = x;
        r->y = y;
        r->name = name;
        r->onTouch = [name, &log](Node&, const TouchEvent& e) {
            log.push_back(name + (e.phase == Phase::Began   ? ":began"
                                  : e.phase == Phase::Ended ? ":ended"
                                                            : ":other"));
            return true;
        };
        return r;
    }
};

TEST_F(DesktopEngine, AKeyTapsItsTargetOnlyWhenTheTargetWouldTakeTheTap) {
    std::vector<std::string> log;
    control(eng->stage(), "floor.3", 0, 300, 320, 60, log);
    EXPECT_TRUE(keys::wouldTake(*eng, "floor.3"));
    EXPECT_TRUE(keys::tapNamed(*eng, "floor.3"));
    EXPECT_EQ(log, (std::vector<std::string>{"floor.3:began", "floor.3:ended"}));
    log.clear();
    // Something over the floor's middle (a button of the report, a card): the key does nothing,
    // and the thing over it hears nothing either.
    RectShape* button = control(eng->stage(), "button_close", 100, 310, 120, 40, log);
    EXPECT_FALSE(keys::wouldTake(*eng, "floor.3"));
    EXPECT_FALSE(keys::tapNamed(*eng, "floor.3"));
    EXPECT_TRUE(log.empty());
    // Over some other part of the floor only: the floor's middle is free, and the key acts.
    button->x = 0;
    EXPECT_TRUE(keys::tapNamed(*eng, "floor.3"));
    EXPECT_EQ(log, (std::vector<std::string>{"floor.3:began", "floor.3:ended"}));
    log.clear();
    button->remove();
    control(eng->stage(), "tut1", 0, 0, 320, 568, log);
    EXPECT_FALSE(keys::tapNamed(*eng, "floor.3"));
    EXPECT_TRUE(keys::tapNamed(*eng, "tut1"));
    EXPECT_EQ(log, (std::vector<std::string>{"tut1:began", "tut1:ended"}));
    log.clear();
    // Nothing of that name on screen: nothing happens.
    EXPECT_FALSE(keys::tapNamed(*eng, "floor.9"));
    RectShape* hidden = control(eng->stage(), "statbar", 0, 0, 320, 30, log);
    hidden->visible = false;
    EXPECT_FALSE(keys::tapNamed(*eng, "statbar"));
    EXPECT_TRUE(log.empty());
}

TEST_F(DesktopEngine, ScrollKeysMoveTheListUnderThePointerOrTheOnlyOne) {
    auto makeList = [&](float left) {
        ListDef d;
        d.left = left;
        d.top = 100;
        d.width = 150;
        d.height = 200;
        ScrollList* l = ScrollList::create(*eng, eng->stage(), d);
        for (int i = 0; i < 20; ++i)
            l->insertRow(50); // 1000 points in a 200-point window
        return l;
    };
    ScrollList* a = makeList(0);
    // The pointer is off the list, but it is the only one.
    EXPECT_TRUE(keys::scrollList(*eng, 300, 500, -1, false));
    EXPECT_FLOAT_EQ(a->scrollY(), -40);
    EXPECT_TRUE(keys::scrollList(*eng, 300, 500, -1, true));
    EXPECT_FLOAT_EQ(a->scrollY(), -40 - 180);
    EXPECT_TRUE(keys::scrollList(*eng, 300, 500, 1, false));
    EXPECT_FLOAT_EQ(a->scrollY(), -180);

    ScrollList* b = makeList(160);
    // Two lists: only the one under the pointer moves, and with the pointer on neither nothing does.
    EXPECT_TRUE(keys::scrollList(*eng, 200, 200, -1, false));
    EXPECT_FLOAT_EQ(b->scrollY(), -40);
    EXPECT_FLOAT_EQ(a->scrollY(), -180);
    EXPECT_FALSE(keys::scrollList(*eng, 300, 500, -1, false));
    EXPECT_FLOAT_EQ(b->scrollY(), -40);

    // Under a modal layer the lists below stay put.
    b->view()->remove();
    ui::Layer modal;
    modal.open(*eng, true);
    EXPECT_FALSE(keys::scrollList(*eng, 300, 500, -1, false));
    EXPECT_FLOAT_EQ(a->scrollY(), -180);
}

struct StatbarScene : Scene {
    Engine& eng;
    explicit StatbarScene(Engine& e) : eng(e) {}
    void build() override {
        RectShape* bar = eng.newRect(*view, 320, 30);
        bar->setAnchor(0.5f, 0);
        bar->x = 160;
        bar->name = "statbar";
        bar->onTouch = [](Node&, const TouchEvent&) { return true; };
    }
};

// Ticks of a real loop come a millisecond or two early or late. Started right on a frame time (the
// worst phase), an unlocked clock gives some ticks two frames and the next none; locked, every
// tick after the first half second gives exactly one, and the game clock stays within about half a
// frame of real time.
TEST(DesktopLoop, EngineFramesLockToTheWindowTicks) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> jitter(-1.5, 1.5);
        double real = 0, game = 0, late = 0;
        int uneven = 0;
        for (int tick = 1; tick <= 600; ++tick) {
            const double at = tick * Engine::kFrameMs + jitter(rng);
            const double dt = at - late;
            late = at;
            real += dt;
            double span = dt;
            if (locked) span -= framePhaseCorrection(game + span);
            const long before = long(std::floor(game / Engine::kFrameMs + 1e-9));
            game += span;
            const long after = long(std::floor(game / Engine::kFrameMs + 1e-9));
            if (tick > 15 && after - before != 1) ++uneven;
            if (locked) {
                EXPECT_LE(std::fabs(game - real), Engine::kFrameMs / 2 + 2) << "tick " << tick;
            }
        }
        if (locked)
            EXPECT_EQ(uneven, 0);
        else
            EXPECT_GT(uneven, 50); // what the lock is for
    }
}

TEST_F(DesktopEngine, FastForwardTriplesTheEngineClockOnlyWhileHeld) {
    FastForward ff(eng.get(), true);
    EXPECT_DOUBLE_EQ(ff.engineSpan(100), 100);
    ff.setKeyHeld(true);
    EXPECT_DOUBLE_EQ(ff.engineSpan(100), 300);
    EXPECT_DOUBLE_EQ(ff.wallGainMs(), 200);
    ff.setKeyHeld(false);
    EXPECT_DOUBLE_EQ(ff.engineSpan(100), 100);
    EXPECT_DOUBLE_EQ(ff.wallGainMs(), 200);
    ff.setKeyHeld(true);
    ff.releaseAll(); // focus lost
    EXPECT_FALSE(ff.active());
}

TEST_F(DesktopEngine, TheControlSitsUnderTheDayStatusBarAndWorksWhileHeld) {
    eng->registerScene("game", [this] { return std::make_unique<StatbarScene>(*eng); });
    eng->registerScene("title", [this] { return std::make_unique<StatbarScene>(*eng); });
    FastForward ff(eng.get(), true);
    eng->gotoScene("title");
    ff.update();
    EXPECT_EQ(eng->findTouchable("fastforward"), nullptr); // only in the day

    eng->gotoScene("game");
    ff.update();
    ff.update(); // made once, not again every frame
    auto names = keys::visibleNames(*eng);
    EXPECT_EQ(std::count(names.begin(), names.end(), "fastforward"), 1);
    Node* c = eng->findTouchable("fastforward");
    ASSERT_NE(c, nullptr);
    Bounds b = c->contentBounds();
    EXPECT_GE(b.yMin, 30); // below the bar, not over it
    EXPECT_LT(b.yMax, 70);

    TouchEvent e;
    e.x = (b.xMin + b.xMax) / 2;
    e.y = (b.yMin + b.yMax) / 2;
    e.phase = Phase::Began;
    eng->touch(e);
    EXPECT_TRUE(ff.active());
    EXPECT_DOUBLE_EQ(ff.engineSpan(10), 30);
    e.phase = Phase::Ended;
    eng->touch(e);
    EXPECT_FALSE(ff.active());

    // Held while the day goes: nothing stays held on the next screen.
    e.phase = Phase::Began;
    eng->touch(e);
    EXPECT_TRUE(ff.active());
    eng->gotoScene("title");
    eng->step(eng->now() + 500);
    ff.update();
    EXPECT_FALSE(ff.active());

    // Hidden with the status bar.
    eng->gotoScene("game");
    ff.update();
    eng->findTouchable("statbar")->visible = false;
    ff.update();
    EXPECT_EQ(eng->findTouchable("fastforward"), nullptr);

    FastForward none(eng.get(), false);
    eng->gotoScene("title");
    eng->gotoScene("game");
    none.update();
    EXPECT_EQ(eng->findTouchable("fastforward"), nullptr);
}

struct DesktopAppTest : test::HeadlessTest {
    void SetUp() override { opts.date = "2026-06-15T10:00:00"; }
};

TEST_F(DesktopAppTest, HoldingTheControlRunsTheDayThreeTimesAsFast) {
    opts.fastForwardControl = true;
    App app(opts);
    app.start();
    app.wait(100);
    app.gotoScene("game");
    Engine& eng = app.engine();
    ASSERT_TRUE(keys::tapNamed(eng, "button_play"));
    app.wait(200);
    Node* c = eng.findTouchable("fastforward");
    ASSERT_NE(c, nullptr);
    const int clock0 = app.state()["day"]["clock"].get<int>();
    const double engine0 = eng.now();
    const auto startTime = app.state()["runtime"]["startTime"];

    Bounds b = c->contentBounds();
    TouchEvent e;
    e.x = (b.xMin + b.xMax) / 2;
    e.y = (b.yMin + b.yMax) / 2;
    e.phase = Phase::Began;
    eng.touch(e);
    app.wait(900);
    // One game minute per 100 ms of the engine clock: 27 minutes in 900 ms held.
    EXPECT_NEAR(eng.now() - engine0, 2700, 1);
    const int clock1 = app.state()["day"]["clock"].get<int>();
    EXPECT_NEAR(clock1 - clock0, 27, 1);
    e.phase = Phase::Ended;
    eng.touch(e);
    app.wait(300);
    EXPECT_NEAR(app.state()["day"]["clock"].get<int>() - clock1, 3, 1);
    // Play time is not part of the speed-up.
    EXPECT_EQ(app.state()["runtime"]["startTime"], startTime);
}

TEST_F(DesktopAppTest, HeadlessRunsShowNoControlUnlessAsked) {
    App app(opts);
    app.start();
    app.wait(100);
    app.gotoScene("game");
    app.wait(100);
    auto t = app.state()["touchables"];
    EXPECT_NE(std::find(t.begin(), t.end(), "statbar"), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "fastforward"), t.end());
}

TEST(DesktopOptions, TheDesktopOptionsParse) {
    auto parse = [](std::vector<std::string> args, int& code) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        return parseOptions(int(argv.size()), argv.data(), &code);
    };
    int code = -1;
    auto o = parse({"hoistling", "--fast-forward-control", "--write-icons", "/tmp/x", "--keep-running",
                    "--window", "360x640", "--fullscreen", "--mute"},
                   code);
    ASSERT_TRUE(o);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(o->fastForwardControl);
    EXPECT_EQ(o->writeIcons, "/tmp/x");
    EXPECT_TRUE(o->keepRunning && o->fullscreen && o->mute);
    EXPECT_EQ(o->windowW, 360);
    EXPECT_EQ(o->windowH, 640);
    for (std::vector<std::string> bad : {std::vector<std::string>{"hoistling", "--write-icons"},
                                         {"hoistling", "--fast-forward-control=1"},
                                         {"hoistling", "--window", "big"},
                                         {"hoistling", "--frobnicate"}}) {
        code = -1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(bad, code)) << bad.back();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << bad.back();
        EXPECT_NE(err.find("--help"), std::string::npos) << err;
    }
}

TEST(DesktopScreenshots, PicturesFolderAndNames) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    const Case cases[] = {
        {"/home/ann/Bilder\n", "/home/ann", "/home/ann/Bilder"},
        {"/home/ann\n", "/home/ann", "/home/ann/Pictures"}, // not configured: xdg-user-dir says HOME
        {"/home/ann/\n", "/home/ann", "/home/ann/Pictures"},
        {"", "/home/ann", "/home/ann/Pictures"},           // no xdg-user-dir
        {"Pictures\n", "/home/ann", "/home/ann/Pictures"}, // never a relative folder
        {"/srv/shots", "", "/srv/shots"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choosePicturesDir(c.xdg, c.home), c.want) << c.xdg;

    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(screenshotName(t), "hoistling-2026-06-15_09-05-07.png");
    EXPECT_EQ(screenshotName(t, 2), "hoistling-2026-06-15_09-05-07-2.png");
}

// A window far from the display's shape keeps the content's shape between bars, and a touch on the
// bars goes nowhere; near the display's shape (phones of near shapes) the content is stretched.
TEST(DesktopWindow, FarFromTheDisplaysShapeTheContentKeepsItsShapeBetweenBars) {
    struct Case {
        int w, h;
        SDL_Rect view;
    };
    const Case cases[] = {
        {640, 1136, {0, 0, 640, 1136}},  // the display's own shape
        {720, 1136, {0, 0, 720, 1136}},  // 12.7 % wider: stretched
        {640, 1000, {0, 0, 640, 1000}},  // 13.6 % wider: stretched
        {760, 1136, {60, 0, 640, 1136}}, // 18.8 % wider: bars left and right
        {1280, 720, {437, 0, 406, 720}}, // a landscape window or monitor
        {1920, 1080, {656, 0, 608, 1080}}, {640, 1400, {0, 132, 640, 1136}}, // taller: bars above and below
    };
    for (const Case& c : cases) {
        const SDL_Rect v = contentViewport(c.w, c.h, 640, 1136);
        EXPECT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.view.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.view.h) << c.w << "x" << c.h;
    }
    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    float x = 0, y = 0;
    // 1280x720: the content spans 437 to 843; its middle is the content's middle.
    EXPECT_TRUE(contentPoint(eng, 1280, 720, 1280, 720, 640, 360, x, y));
    EXPECT_NEAR(x, 160, 0.5f);
    EXPECT_NEAR(y, 284, 0.5f);
    EXPECT_TRUE(contentPoint(eng, 1280, 720, 1280, 720, 438, 1, x, y));
    EXPECT_NEAR(x, 0.8f, 0.5f);
    EXPECT_FALSE(contentPoint(eng, 1280, 720, 1280, 720, 100, 360, x, y)) << "the left bar";
    EXPECT_FALSE(contentPoint(eng, 1280, 720, 1280, 720, 1200, 360, x, y)) << "the right bar";
    // A window at half the pixels of its output (a high-density screen) maps the same.
    EXPECT_TRUE(contentPoint(eng, 640, 360, 1280, 720, 320, 180, x, y));
    EXPECT_NEAR(x, 160, 0.5f);
    // Stretched: every point is content.
    EXPECT_TRUE(contentPoint(eng, 720, 1136, 720, 1136, 719, 0, x, y));
    EXPECT_NEAR(x, 320, 0.5f);
}

TEST(DesktopWindow, TheLargestPhoneShapeThatFits) {
    struct Case {
        int usableW, usableH, w, h;
    };
    // 640x1136: a tall phone; the height decides on a landscape monitor.
    const Case cases[] = {
        {1366, 768, 406, 720}, // a small laptop
        {1920, 1080, 581, 1032}, {2560, 1440, 784, 1392},
        {600, 2000, 584, 1037}, // a narrow portrait monitor: the width decides
        {100, 100, 135, 240},   // never below a usable minimum
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        fittedWindowSize(640, 1136, c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
        EXPECT_LE(w, std::max(160, c.usableW));
    }
}

TEST(DesktopIcon, MadeFromTheArtAtEveryThemeSize) {
    std::string t = (fs::temp_directory_path() / "hoistling-icons-XXXXXX").string();
    fs::path dir = mkdtemp(t.data());
    ASSERT_TRUE(writeIconTheme(HOISTLING_ASSET_ROOT, dir.string()));
    for (int n : kIconSizes) {
        fs::path f = dir / (std::to_string(n) + "x" + std::to_string(n)) / "apps" / "hoistling.png";
        SDL_Surface* s = IMG_Load(f.string().c_str());
        ASSERT_NE(s, nullptr) << f;
        EXPECT_EQ(s->w, n);
        EXPECT_EQ(s->h, n);
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        auto alphaAt = [c](int x, int y) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(c->pixels)[y * (c->pitch / 4) + x], c->format, &r, &g, &b, &a);
            return a;
        };
        EXPECT_LT(alphaAt(0, 0), 40) << n;          // rounded corner
        EXPECT_GE(alphaAt(n / 2, n / 2), 250) << n; // solid middle
        SDL_FreeSurface(c);
        SDL_FreeSurface(s);
    }
    // Without the art there is no icon rather than a broken one.
    EXPECT_EQ(makeAppIcon((dir / "nothing").string(), 32), nullptr);
    EXPECT_FALSE(writeIconTheme((dir / "nothing").string(), (dir / "out").string()));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace hl
