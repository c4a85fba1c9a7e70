// The day clock and the minute tick.
#pragma once

#include <string>

namespace hl {

class DayScene;

inline constexpr int kDayStart = 420; // 7:00
inline constexpr int kMidnight = 1440;

// "7:05AM": 12-hour hour without a leading zero, two-digit minutes, "AM" before minute 720.
std::string clockText(int minute);

// One minute tick (every 100 ms while the day runs).
void minuteTick(DayScene& d);

} // namespace hl
