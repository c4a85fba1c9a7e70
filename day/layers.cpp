#include "day/layers.h"

namespace hl {

void DayLayers::build(Engine& eng, Group& view, int numFloors) {
    for (size_t l = 0; l < groups_.size(); ++l)
        groups_[l] = eng.newGroup(view);
    const size_t n = static_cast<size_t>(numFloors < 0 ? 0 : numFloors);
    floors_.assign(n + 1, nullptr);
    queues_.assign(n + 1, nullptr);
    walkers_.assign(n + 1, nullptr);
    for (size_t f = 1; f <= n; ++f) {
        floors_[f] = eng.newGroup((*this)[Layer::Floors]);
        walkers_[f] = eng.newGroup((*this)[Layer::Walkers]);
    }
    // The top floor's queue first: a lower floor's balloons stand in front of the riders above.
    for (size_t f = n; f >= 1; --f)
        queues_[f] = eng.newGroup((*this)[Layer::Queues]);
}

} // namespace hl
