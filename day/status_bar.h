// The day's status bar: the bar across the top (a release on it pauses or resumes the day), the
// score on its left, the clock on its right, the satisfied and dissatisfied counters' bars with
// their counts between them, and the fare that rises from a floor when its last walker is home.
#pragma once

#include "day/day_part.h"
#include "platform/core/engine.h"

#include <string>

namespace hl {

struct DayTally;

class StatusBar : public DayPart {
  public:
    using DayPart::DayPart;

    // Made with the sky: the bar, the score and the clock at 7:00AM.
    void build();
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
    Ref<Image> bar_;
    Ref<Text> score_;
    Ref<Text> clock_;
    Ref<RectShape> goodBar_, badBar_;
    Ref<Text> goodText_, badText_;
    Ref<Text> fare_;
};

} // namespace hl
