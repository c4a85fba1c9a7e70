#include "model/random.h"

#include <cstdint>

namespace hl {

int drawBetween(std::mt19937& rng, int lo, int hi) {
    // The generator gives exactly 32 bits. The range is reduced by Lemire's multiply-and-shift,
    // redrawing only the low products that would favour some results.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo));
    uint64_t ret;
    if (range == 0xffffffffu) {
        ret = static_cast<uint32_t>(rng());
    } else {
        const uint32_t span = static_cast<uint32_t>(range + 1);
        uint64_t product = uint64_t(static_cast<uint32_t>(rng())) * span;
        uint32_t low = static_cast<uint32_t>(product);
        if (low < span) {
            const uint32_t threshold = static_cast<uint32_t>(-span) % span;
            while (low < threshold) {
                product = uint64_t(static_cast<uint32_t>(rng())) * span;
                low = static_cast<uint32_t>(product);
            }
        }
        ret = product >> 32;
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(ret));
}

} // namespace hl
