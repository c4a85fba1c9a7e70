// The day's clock as the player reads it: minutes of the day from midnight.
#pragma once

#include <string>

namespace hl {

inline constexpr int kDayStart = 420; // 7:00
inline constexpr int kMidnight = 1440;

// "7:05AM": 12-hour hour without a leading zero, two-digit minutes, "AM" before minute 720.
std::string clockText(int minute);

} // namespace hl
