/*
 * Forwards the day's draws and reseeds to the game's run state.
 */
#include "day/shared_random.h"

#include "game/game.h"

namespace hl {

int sharedDraw(Game& g, int lo, int hi) {
    return g.run.random(lo, hi);
}

void sharedReseed(Game& g, uint32_t seed) {
    g.run.rng.seed(seed);
}

} // namespace hl
