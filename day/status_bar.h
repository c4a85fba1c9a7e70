// The day's status bar: the bar across the top (a release on it pauses or resumes the day), the
// score on its left, the clock on its right, the satisfied and dissatisfied counters' bars with
// their counts between them, and the fare that rises from a floor when its last walker is home.
#pragma once

#include "platform/core/engine.h"

#include <functional>
#include <string>

namespace hl {

class DayLayers;
struct DayFacts;
struct DayTally;
struct RunValues;

class StatusBar {
  public:
    // run: the fonts; released: a release on the bar.
    StatusBar(Engine& eng, const RunValues& run, const DayLayers& layers, const DayFacts& facts,
              std::function<void()> released)
        : eng_(eng), run_(run), layers_(layers), facts_(facts), released_(std::move(released)) {}
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    // Made with the sky: the bar, the score and the clock at 7:00AM.
    void build(int score);
    // The counters' bars at the tally's lengths, with its counts (made on the first call).
    void showCounters(const DayTally& tally);
    void showScore(int score);
    // The clock's text for a minute of the day, in white; or "PAUSED" in yellow.
    void showClock(int minute);
    void showPaused();
    // "+total" in money green, rising 50 points from x, y over half a second; one at a time.
    void riseFare(int total, float x, float y);

    // The bar's height in points (30 while its art is missing).
    float height() const;
    bool fareRising() const { return fare_ != nullptr; }
    const Text* fare() const { return fare_; }
    const Text* clock() const { return clock_; }
    const RectShape* goodBar() const { return goodBar_; }
    const RectShape* badBar() const { return badBar_; }

  private:
    Engine& eng_;
    const RunValues& run_;
    const DayLayers& layers_;
    const DayFacts& facts_;
    std::function<void()> released_;
    Ref<Image> bar_;
    Ref<Text> score_;
    Ref<Text> clock_;
    Ref<RectShape> goodBar_, badBar_;
    Ref<Text> goodText_, badText_;
    Ref<Text> fare_;
};

} // namespace hl
