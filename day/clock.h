// The day's clock: the minute of the day, the minute tick, the arrival and loading timers, closing
// time and the end of the day. Only the clock changes them; the others read it and ask it to hold
// or start a timer. A hold of the whole day reaches it as the `dayHeld` event.
#pragma once

#include "day/day_events.h"
#include "model/clock_face.h"
#include "platform/core/engine.h"

#include <functional>
#include <string>

namespace hl {

struct Tuning;

class DayClock : public DayEvents {
  public:
    using Step = std::function<void()>;
    DayClock(Engine& eng, const Tuning& tuning) : eng_(eng), tuning_(tuning) {}
    DayClock(const DayClock&) = delete;
    DayClock& operator=(const DayClock&) = delete;

    // The minute of the day (420 is 7:00).
    int minute() const { return minute_; }
    // Arrivals stopped for good with the first tick past closing time.
    bool arrivalsStopped() const { return arrivalsStopped_; }
    // The day has ended (it ends once).
    bool ended() const { return ended_; }
    // The minute after which nobody new comes (the tuning's).
    int closingTime() const;
    // The loading timer is running (held or not).
    bool loading() const { return eng_.active(loading_); }

    // The day starts at 7:00.
    void begin() { minute_ = kDayStart; }
    // Puts the clock at a minute, as if the day had got there.
    void jumpTo(int minute) { minute_ = minute; }
    // The three repeating timers start: the minute tick every 100 ms, the arrivals and the loading
    // steps at the tuning's periods.
    void start(Step tick, Step arrival, Step loading);
    // One minute more, until midnight; false at midnight (the minute stays).
    bool advance();
    // After a tick: the arrival timer ends with the first tick past closing time.
    void closeArrivalsWhenLate();
    // The loading timer starts again (it stays held while the day is held and not by a lesson).
    void startLoading(Step loading, bool held);
    void stopLoading() { eng_.cancel(loading_); }
    // The arrival timer alone waits (a visitor on its way down) or goes on.
    void holdArrivals(bool held);
    // The three timers wait or go on (the celebration, a hold of the day).
    void holdTimers(bool held);
    // The day ends: the three timers go for good.
    void end();
    // The scene goes: every timer is cancelled.
    void stop();

    void dayHeld(bool held) override { holdTimers(held); }

  private:
    Engine& eng_;
    const Tuning& tuning_;
    int minute_ = kDayStart;
    bool arrivalsStopped_ = false, ended_ = false;
    TimerId tick_, arrival_, loading_;
};

} // namespace hl
