#include "model/clock_face.h"

#include <cstdio>

namespace hl {

std::string clockText(int minute) {
    int h = minute / 60;
    if (h > 12) h -= 12;
    char buf[16];
    // Midnight, where the day stops, is 12:00AM (the afternoon rule would call it noon).
    const bool am = minute < 720 || minute >= kMidnight;
    std::snprintf(buf, sizeof buf, "%d:%02d%s", h, minute % 60, am ? "AM" : "PM");
    return buf;
}

} // namespace hl
