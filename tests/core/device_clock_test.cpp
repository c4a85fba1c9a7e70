// The device's clock over the engine, on no platform: the same span cut differently reads the same
// times, a suspended game's device time runs on while its engine waits, and a script's wait in a
// window stops when the window is closed.
#include "platform/core/device_clock.h"
#include "platform/core/engine.h"
#include "platform/core/fast_forward.h"
#include "platform/core/window.h"
#include "tests/core/engine_config.h"

#include <gtest/gtest.h>

#include <vector>

namespace hl {
namespace {

struct Clocked {
    Engine eng{headless()};
    FastForward ff;
    DeviceClock clock{ff};
    bool suspended = false;
    int delivered = 0;
    std::vector<double> seen; // the device time a 10 ms timer read as it fired
    Clocked() {
        clock.bind(
            &eng, [this] { return suspended; }, [this] { ++delivered; });
        eng.timer(
            10, [this] { seen.push_back(clock.now()); }, 0);
    }
};

TEST(DeviceClock, ASpanReadsTheSameTimesHoweverItIsCut) {
    Clocked whole, cut, frames;
    whole.clock.advanceBy(200);
    cut.clock.advanceBy(37);
    cut.clock.advanceBy(163);
    // A recorded window's frames: uneven real times, whole milliseconds stepped, the rest carried.
    for (int i = 0; i < 10; ++i)
        frames.clock.advanceRecorded(16.75);
    EXPECT_DOUBLE_EQ(frames.clock.ms(), 167); // half a millisecond carried
    frames.clock.advanceRecorded(33);
    for (const Clocked* c : {&whole, &cut, &frames}) {
        ASSERT_EQ(c->seen.size(), 20u);
        for (size_t i = 0; i < c->seen.size(); ++i)
            EXPECT_DOUBLE_EQ(c->seen[i], 10.0 * double(i + 1)) << i;
        EXPECT_DOUBLE_EQ(c->clock.ms(), 200);
        EXPECT_DOUBLE_EQ(c->eng.now(), 200);
    }
    // Steps of at most 33 ms: the whole span in 7, the cut one in 2 + 5.
    EXPECT_EQ(whole.delivered, 7);
    EXPECT_EQ(cut.delivered, 7);
}

TEST(DeviceClock, SuspendedTheDeviceTimeRunsOnAndTheEngineWaits) {
    Clocked c;
    c.clock.advanceBy(50);
    c.suspended = true;
    c.clock.advanceBy(100);
    EXPECT_DOUBLE_EQ(c.clock.ms(), 150);
    EXPECT_DOUBLE_EQ(c.eng.now(), 50);
    EXPECT_EQ(c.seen.size(), 5u);
    // Replies are still delivered while suspended: 2 steps before, 4 during.
    EXPECT_EQ(c.delivered, 6);
    c.suspended = false;
    c.clock.advanceBy(20);
    EXPECT_DOUBLE_EQ(c.eng.now(), 70);
    // The engine's timers read the device time they fall at, suspension included.
    EXPECT_DOUBLE_EQ(c.seen.back(), 170);
}

// A window that is closed after a number of frames.
struct ClosingWindow : DrivenWindow {
    int open_ = 0;
    int frames = 0;
    explicit ClosingWindow(int pumps) : open_(pumps) {}
    bool open(Engine&, const WindowConfig&) override { return true; }
    void attach(Engine*) override {}
    bool pump() override { return open_-- > 0; }
    void frame() override { ++frames; }
    bool shot(const std::string&, int, int) override { return false; }
};

TEST(DeviceClock, AWaitInAWindowOnTheVirtualClockStopsWhenTheWindowCloses) {
    Clocked c;
    ClosingWindow stays(1000), closes(3);
    EXPECT_TRUE(c.clock.waitInWindow(stays, 1000, true));
    EXPECT_DOUBLE_EQ(c.clock.ms(), 1000);
    EXPECT_GT(stays.frames, 0);
    EXPECT_FALSE(c.clock.waitInWindow(closes, 1000, true));
    // Three frames' time, then nothing more.
    EXPECT_NEAR(c.clock.ms(), 1000 + 3 * Engine::kFrameMs, 1e-9);
}

} // namespace
} // namespace hl
