// Drawing insects: as many draws as asked, up to the cap; a draw that
// yields no id adds nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/InsectDraw.hpp"

namespace fp {
namespace {

using Table = std::vector<std::vector<int32_t>>;

struct DrawCase {
    const char* name;
    Table table;
    int64_t times;
    size_t ids;  // every id drawn is 7
};

class InsectDrawCount : public testing::TestWithParam<DrawCase> {};

TEST_P(InsectDrawCount, DrawsAsOftenAsAskedUpToTheCap) {
    const std::vector<int32_t> ids = InsectDraw::Draw(GetParam().table, GetParam().times);
    EXPECT_EQ(ids, std::vector<int32_t>(GetParam().ids, 7));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, InsectDrawCount,
    testing::Values(DrawCase{"Five", {{7, 1}}, 5, 5}, DrawCase{"None", {{7, 1}}, 0, 0},
                    DrawCase{"ANegativeRequestDrawsNothing", {{7, 1}}, -3, 0},
                    DrawCase{"ExactlyTheCap", {{7, 1}}, InsectDraw::kMaxDraws, InsectDraw::kMaxDraws},
                    // A weight row asking for millions of draws would stall the frame.
                    DrawCase{"MillionsAreCut", {{7, 1}}, 5'000'000, InsectDraw::kMaxDraws},
                    DrawCase{"AnEntryWithoutWeightYieldsNoId", {{7}}, 4, 0}),
    [](const testing::TestParamInfo<DrawCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fp
