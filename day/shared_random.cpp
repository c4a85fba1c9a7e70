#include "day/shared_random.h"

#include "app/game.h"
#include "app/options.h"

#include <random>

namespace hl {

namespace {
// Until the app keeps one generator for the whole run, the day keeps its own, seeded like the run.
std::mt19937& generator(Game& g) {
    static std::mt19937 gen(g.opts.seed.value_or(1));
    return gen;
}
} // namespace

int sharedDraw(Game& g, int lo, int hi) {
    if (hi <= lo) return lo;
    uint32_t span = static_cast<uint32_t>(hi - lo) + 1;
    return lo + static_cast<int>(generator(g)() % span);
}

void sharedReseed(Game& g, uint32_t seed) {
    generator(g).seed(seed);
}

} // namespace hl
