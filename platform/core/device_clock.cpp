/*
 * Moves the device's time and steps the engine under it, then hands over what has arrived. bind()
 * must come first, since advance() works on the bound engine. The other methods cut a span into
 * pieces and pass each to advance(), which alone changes deviceMs_; during a step, now() is worked
 * out from the engine's clock instead.
 */
#include "platform/core/device_clock.h"

#include "platform/core/engine.h"
#include "platform/core/fast_forward.h"
#include "platform/core/window.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace hl {

void DeviceClock::bind(Engine* eng, std::function<bool()> suspended, std::function<void()> delivered) {
    eng_ = eng;
    suspended_ = std::move(suspended);
    delivered_ = std::move(delivered);
}

double DeviceClock::now() const {
    if (!stepping_) return deviceMs_;
    return (eng_->now() + stepOffset_) / stepSpeed_;
}

double DeviceClock::realNow() const {
    using Ms = std::chrono::duration<double, std::milli>;
    return Ms(std::chrono::steady_clock::now() - realStart_).count() + ff_.wallGainMs();
}

void DeviceClock::advance(double step) {
    if (!(suspended_ && suspended_())) {
        stepSpeed_ = ff_.speed();
        // At speed 4 with the device at 1000 and the engine at 3000, the offset is 1000, so a
        // timer at engine time 3040 reads (3040 + 1000) / 4 = 1010.
        stepOffset_ = stepSpeed_ * deviceMs_ - eng_->now();
        deviceMs_ += step;
        stepping_ = true;
        eng_->step(eng_->now() + ff_.engineSpan(step));
        stepping_ = false;
        ff_.update();
    } else {
        deviceMs_ += step;
    }
    if (delivered_) delivered_();
}

void DeviceClock::advanceBy(double ms) {
    constexpr double kStepMs = 33;
    const double end = deviceMs_ + ms;
    while (deviceMs_ < end) {
        advance(std::min(kStepMs, end - deviceMs_));
    }
}

void DeviceClock::advanceRecorded(double realMs) {
    recordCarry_ += realMs;
    // Two frames of 16.7 ms step 16 and then 17 ms, leaving about 0.4 for the next.
    const double whole = std::floor(recordCarry_);
    recordCarry_ -= whole;
    if (whole > 0) advanceBy(whole);
}

bool DeviceClock::waitInWindow(DrivenWindow& win, double ms, bool virtualClock) {
    const double end = deviceMs_ + ms;
    if (virtualClock) {
        // The driver's time, as headless, with every frame drawn and shown as in play.
        while (deviceMs_ < end) {
            if (!win.pump()) return false;
            advance(std::min(Engine::kFrameMs, end - deviceMs_));
            if (eng_->frameChanged()) win.frame();
        }
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(Engine::kFrameMs));
    Clock::time_point last = Clock::now(), next = last + period;
    while (deviceMs_ < end) {
        if (!win.pump()) return false;
        std::this_thread::sleep_until(next);
        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        // More than two periods late, the schedule starts afresh from now, so missed frames are
        // not run in a rush.
        next = now > next + 2 * period ? now + period : next + period;
        // A long stall counts as 250 ms at most.
        advance(std::min({dt, 250.0, end - deviceMs_}));
        if (eng_->frameChanged()) win.frame();
    }
    return true;
}

} // namespace hl
