// The shared draw must give the same numbers on every standard library: a seeded day in the
// browser (libc++) goes as it does natively (libstdc++). The table was drawn with libstdc++'s
// uniform_int_distribution, whose algorithm the draw follows.
#include "model/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

struct Range {
    int lo, hi;
};
// Small, one-sided, two-sided, two values, almost all of int, all of int, and a span just over
// three quarters of the generator's, where draws are often redrawn.
const Range kRanges[] = {{0, 9},
                         {1, 100},
                         {-5, 5},
                         {0, 1},
                         {0, 2147483646},
                         {INT_MIN, INT_MAX},
                         {-1000000, 1000000},
                         {INT_MIN, 1 << 30}};

struct Pinned {
    unsigned seed;
    std::vector<int> draws; // three rounds over kRanges
};
const Pinned kPinned[] = {
    {1u, {4, 100, 2,  1, 245631,    -1597193335, -395335, 1070651108,
          1, 24,  -4, 0, 399990757, -481419705,  -308879, 9919357,
          3, 94,  0,  1, 900213374, -801984155,  370439,  -457795745}},
    {7u, {0, 23, 3, 0, 941476641,  2053951699,  446931,  -679941939,
          9, 31, 0, 0, 1076148003, -1774923431, -855898, -796591201,
          2, 2,  0, 1, 1458635297, 1583990192,  607478,  -1081775835}},
    {20260615u, {8, 89, 5,  0, 1111648044, 1647777162, 8648,   -1122155057,
                 3, 7,  3,  0, 1952986837, 789630482,  694165, -1692551960,
                 3, 93, -2, 0, 1036285225, -185924209, 932927, -506700588}},
};

TEST(SharedRandom, DrawsThePinnedTableForEachSeed) {
    for (const Pinned& p : kPinned) {
        std::mt19937 rng(p.seed);
        size_t i = 0;
        for (int round = 0; round < 3; ++round)
            for (const Range& r : kRanges) {
                ASSERT_LT(i, p.draws.size());
                EXPECT_EQ(hl::drawBetween(rng, r.lo, r.hi), p.draws[i])
                    << "seed " << p.seed << ", draw " << i << " in [" << r.lo << ", " << r.hi << "]";
                ++i;
            }
    }
}

TEST(SharedRandom, StaysInRangeAndReachesBothEnds) {
    std::mt19937 rng(3);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = hl::drawBetween(rng, -2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        sawLo |= v == -2;
        sawHi |= v == 3;
    }
    EXPECT_TRUE(sawLo && sawHi);
    EXPECT_EQ(hl::drawBetween(rng, 7, 7), 7);
}

#if defined(__GLIBCXX__)
// Where the standard library is libstdc++, the draw and its distribution agree on long runs too.
TEST(SharedRandom, MatchesLibstdcxxOnLongRuns) {
    std::mt19937 a(20260615), b(20260615);
    for (int i = 0; i < 20000; ++i) {
        const Range r = kRanges[i % std::size(kRanges)];
        ASSERT_EQ(hl::drawBetween(a, r.lo, r.hi), std::uniform_int_distribution<int>(r.lo, r.hi)(b)) << i;
    }
}
#endif

} // namespace
