// The day's draw order: every node the day shows, raised bottom to top into the order the screen
// needs.
#pragma once

namespace hl {

class DayScene;

// Rebuilds the scene's stacking, bottom to top.
void restack(DayScene& d);

} // namespace hl
