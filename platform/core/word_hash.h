// A fast 64-bit hash of plain values, a word at a time: the frame signature and the renderer's draw
// items, which are hashed anew every frame and only compared with the last frame's in the same
// process. Each step (xor, multiply by an odd constant, xor-shift) is a bijection of the state, so a
// single differing value always gives a different hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace hl {

struct WordHash {
    uint64_t h = 1469598103934665603ull;
    void word(uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            word(w);
        }
        if (n) {
            uint64_t w = 0;
            std::memcpy(&w, b, n);
            word(w ^ (uint64_t(n) << 56)); // a short tail differs from the same bytes zero-padded
        }
    }
    template <class T> void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if constexpr (sizeof v < 8) { // one step, without the loop: most values are this small
            uint64_t w = 0;
            std::memcpy(&w, &v, sizeof v);
            word(w ^ (uint64_t(sizeof v) << 56));
        } else {
            bytes(&v, sizeof v);
        }
    }
};

} // namespace hl
