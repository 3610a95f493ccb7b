// The shared generator's conventions, which the insects' flight relies on.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.hpp"

namespace fp {
namespace {

// Pins down the ranges Random::Range draws from, for integers and floats, and that a seed fixes
// the sequence. The generator is static and shared, so tests that want repeatable draws seed it
// first.
TEST(RandomTest, IntegerDrawIncludesLowerAndExcludesUpper) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(RandomTest, EqualEndsGiveThatValue) {
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, ReversedEndsDrawAboveTheUpperUpToTheLower) {
    Random::Seed(11);
    std::set<int> seen;
    // The first argument stays included and the second excluded when reversed, hence 1 to 4 and no
    // 0.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(4, 0));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(RandomTest, ExtremeIntegerEndsDoNotOverflow) {
    for (int i = 0; i < 100; ++i) {
        // The distance between these ends is 2^32 - 1, too wide for an int.
        const int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatDrawStaysWithinBothEnds) {
    Random::Seed(3);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Range(-1.5f, 2.0f);
        EXPECT_GE(v, -1.5f);
        EXPECT_LE(v, 2.0f);
    }
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    Random::Seed(42);
    const int a = Random::Range(0, 1000000);
    const float b = Random::Range(0.0f, 1.0f);
    Random::Seed(42);
    // Draws must be repeated in the same order, integer then float, to match.
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), b);
}

}  // namespace
}  // namespace fp
