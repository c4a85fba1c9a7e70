// The headless backend: no window and no sound, a clock only the driver moves; the services record
// what they are asked (an address is noted, never opened). Files, folders and the network are the
// desktop's, so a scenario reads and writes what the game in a window would.
#pragma once

#include "platform/core/backend.h"

namespace hl {

const Backend& headlessBackend();

} // namespace hl
