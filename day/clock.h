// The day clock and the minute tick.
#pragma once

#include "model/clock_face.h"

#include <string>

namespace hl {

class DayScene;

// One minute tick (every 100 ms while the day runs).
void minuteTick(DayScene& d);

} // namespace hl
