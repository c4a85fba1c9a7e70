// The game's shared random generator, as the day reaches it.
#pragma once

#include <cstdint>
#include <random>

namespace hl {

struct Game;

// A whole number from lo to hi, both included (lo <= hi), drawn from rng. Our own code rather than
// std::uniform_int_distribution, whose algorithm each standard library picks for itself: this is
// libstdc++'s, so a seeded day goes the same with g++, clang's libc++ and the browser build.
int drawBetween(std::mt19937& rng, int lo, int hi);

// A whole number from lo to hi, both included.
int sharedDraw(Game& g, int lo, int hi);
// Reseeds the shared generator (the minute tick, with the wall clock's whole seconds).
void sharedReseed(Game& g, uint32_t seed);

} // namespace hl
