// The game's shared random generator, as the day reaches it.
#pragma once

#include "model/random.h"

#include <cstdint>

namespace hl {

struct Game;

// A whole number from lo to hi, both included.
int sharedDraw(Game& g, int lo, int hi);
// Reseeds the shared generator (the minute tick, with the wall clock's whole seconds).
void sharedReseed(Game& g, uint32_t seed);

} // namespace hl
