/*
 * Moves the day's minute forward and holds the ids of three repeating engine timers, each running
 * a step its caller hands in. The minute tick calls advance and then closeArrivalsWhenLate, while
 * end and stop cancel all three timers.
 */
#include "day/clock.h"

#include "model/tuning.h"

namespace hl {

void DayClock::start(Step tick, Step arrival, Step loading) {
    tick_ = eng_.timer(100, std::move(tick), 0);
    arrival_ = eng_.timer(tuning_.TIMERSIM_SPEED, std::move(arrival), 0);
    // startLoading may already have made a loading timer; overwriting its id would leave it
    // running with nothing here able to cancel it.
    eng_.cancel(loading_);
    loading_ = eng_.timer(tuning_.loadingPeriod, std::move(loading), 0);
}

int DayClock::closingTime() const {
    return tuning_.closingTime;
}

bool DayClock::advance() {
    if (minute_ >= kMidnight) return false;
    minute_ += 1;
    return true;
}

void DayClock::closeArrivalsWhenLate() {
    // With closingTime 1320, minute 1320 still lets people come and 1321 cancels the timer.
    if (minute_ > tuning_.closingTime && !arrivalsStopped_) {
        arrivalsStopped_ = true;
        eng_.cancel(arrival_);
    }
}

void DayClock::startLoading(Step loading, bool held) {
    if (ended_ || eng_.active(loading_)) return;
    loading_ = eng_.timer(tuning_.loadingPeriod, std::move(loading), 0);
    if (held) eng_.pause(loading_);
}

void DayClock::holdArrivals(bool held) {
    held ? eng_.pause(arrival_) : eng_.resume(arrival_);
}

void DayClock::holdTimers(bool held) {
    for (TimerId t : {tick_, arrival_, loading_})
        held ? eng_.pause(t) : eng_.resume(t);
}

void DayClock::end() {
    ended_ = true;
    eng_.cancel(tick_);
    eng_.cancel(loading_);
    eng_.cancel(arrival_);
}

void DayClock::stop() {
    eng_.cancel(tick_);
    eng_.cancel(arrival_);
    eng_.cancel(loading_);
}

} // namespace hl
