// The whole game in a real window, driven as the window monkey drives it (App::openScriptWindow with
// no script). These need an X display (ctest runs them with window.gl under tests/xvfb_run.sh);
// elsewhere they are skipped, unless HOISTLING_WINDOW_TESTS=1 asks for them.
#include "app/app.h"
#include "game/game.h"
#include "platform/core/services.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace hl {
namespace {

bool haveDisplay() {
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    if (drv && std::strcmp(drv, "dummy") == 0) return false;
    return std::getenv("DISPLAY") != nullptr;
}

struct WindowApp : test::HeadlessTest {
    void SetUp() override {
        if (haveDisplay()) return;
        const char* v = std::getenv("HOISTLING_WINDOW_TESTS");
        if (v && std::strcmp(v, "1") == 0) FAIL() << "no X display to open a window on";
        GTEST_SKIP() << "no X display";
    }
};

// The play window opens the sound device once its first frame is shown; the window the tests drive
// must have it too, or the window monkey plays a silent game whose mixer and decoder threads never
// run. (SDL's dummy audio driver gives a device on any machine.)
TEST_F(WindowApp, TheDrivenWindowHasTheSoundDeviceThePlayWindowHas) {
    opts.headless = false;
    App app(opts);
    ASSERT_TRUE(app.openScriptWindow());
    app.start();
    app.wait(1000);
    EXPECT_TRUE(app.game().svc.audio->audible()) << "the sound device never opened";
    // Everything in memory is made afresh on a restart, the sound device too.
    app.restart();
    app.start();
    app.wait(1000);
    EXPECT_TRUE(app.game().svc.audio->audible()) << "the sound device never opened after a restart";
}

} // namespace
} // namespace hl
