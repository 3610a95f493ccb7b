// The weighted draw, counted over many seeded draws: each id's share of
// 200,000 draws, to the nearest percent.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/core/Random.hpp"
#include "game/RandomUtilities.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp {
namespace {

using Table = std::vector<std::vector<int32_t>>;

// Draws many times and counts how often each id comes up, as a share of 100.
std::map<int, int> Shares(const Table& table, int draws = 200000) {
    Random::Seed(1234);
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) {
        int32_t id = -1;
        EXPECT_TRUE(RandomUtilities::UniformRandom(table, id));
        ++counts[id];
    }
    std::map<int, int> shares;
    for (auto [id, n] : counts) shares[id] = static_cast<int>(100.0 * n / draws + 0.5);
    return shares;
}

TEST(UniformRandomTest, FirstEntryWinsOnItsWeightPlusOneAndTheLastOnItsWeightMinusOne) {
    EXPECT_EQ(Shares({{1, 60}, {2, 40}}), (std::map<int, int>{{1, 61}, {2, 39}}));
    EXPECT_EQ(Shares({{1, 25}, {2, 50}, {3, 25}}), (std::map<int, int>{{1, 26}, {2, 50}, {3, 24}}));
}

TEST(UniformRandomTest, TwoEqualWeightsOfOneAlwaysGiveTheFirst) {
    EXPECT_EQ(Shares({{1, 1}, {2, 1}}), (std::map<int, int>{{1, 100}}));
}

TEST(UniformRandomTest, ZeroWeightFirstEntryStillWinsOnZero) {
    // sum 4: r in 0..3; r = 0 stops on the first entry, whose total is 0.
    EXPECT_EQ(Shares({{9, 0}, {2, 4}}), (std::map<int, int>{{9, 25}, {2, 75}}));
}

struct OneEntryCase {
    Table table;
    bool result;
    int32_t id;
};

void PrintTo(const OneEntryCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.table);
}
class OneEntry : public testing::TestWithParam<OneEntryCase> {};

TEST_P(OneEntry, DecidesWithoutDrawing) {
    int32_t id = -1;
    EXPECT_EQ(RandomUtilities::UniformRandom(GetParam().table, id), GetParam().result);
    EXPECT_EQ(id, GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Tables, OneEntry,
                         testing::Values(OneEntryCase{{{7, 0}}, true, 7},      // weight ignored
                                         OneEntryCase{{{7, 5, 99}}, true, 7},  // extras ignored
                                         OneEntryCase{{{7}}, false, 0},        // no weight: fails
                                         OneEntryCase{{{}}, false, 0}),
                         fp::PrintedName{});

TEST(UniformRandomTest, EmptyTableGivesIdZeroAndSuccess) {
    int32_t id = -1;
    EXPECT_TRUE(RandomUtilities::UniformRandom({}, id));
    EXPECT_EQ(id, 0);
}

TEST(UniformRandomTest, StoppingOnAnEntryWithoutIntegersFails) {
    // sum 5: r = 0 stops at once on the empty first entry.
    Random::Seed(1);
    int failures = 0;
    for (int i = 0; i < 200; ++i) {
        int32_t id = -1;
        try {
            RandomUtilities::UniformRandom({{}, {1, 5}}, id);
        } catch (const std::runtime_error&) {
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 200);
}

TEST(UniformRandomTest, HugeWeightsDoNotOverflow) {
    int32_t id = -1;
    EXPECT_TRUE(RandomUtilities::UniformRandom({{1, INT32_MAX}, {2, INT32_MAX}}, id));
    EXPECT_TRUE(id == 1 || id == 2);
}

}  // namespace
}  // namespace fp
