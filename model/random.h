// Drawing from the game's random generator the same way on every standard library.
#pragma once

#include <random>

namespace hl {

// A whole number from lo to hi, both included (lo <= hi), drawn from rng. Our own code rather than
// std::uniform_int_distribution, whose algorithm each standard library picks for itself: this is
// libstdc++'s, so a seeded day goes the same with g++, clang's libc++ and the browser build.
int drawBetween(std::mt19937& rng, int lo, int hi);

} // namespace hl
