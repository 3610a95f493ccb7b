// Sampling between keys near the ends of the float range: the blend must
// stay between the two keys and finite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Clip.hpp"

namespace fp {
namespace {

struct ExtremeCase {
    const char* label;
    float t;         // seconds
    float expected;  // the blend, compared relative to its size
};
void PrintTo(const ExtremeCase& c, std::ostream* os) {
    *os << c.label;
}

class ClipFarApartKeys : public testing::TestWithParam<ExtremeCase> {};

TEST_P(ClipFarApartKeys, BlendWithinTheKeys) {
    const auto clip = Clips::FromJson(nlohmann::json::parse(R"({"length": 2, "tracks": [
        {"property": "position.x", "keys": [[0, -3e38], [2, 3e38]]}]})"),
                                      "Far");
    ASSERT_TRUE(clip);
    const float v = clip->Sample(clip->Tracks().front(), GetParam().t).number;
    ASSERT_TRUE(std::isfinite(v)) << v;
    EXPECT_NEAR(v, GetParam().expected, 1e-6 * 3e38);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipFarApartKeys,
                         testing::Values(ExtremeCase{"AtTheFirstKey", 0.0f, -3e38f},
                                         ExtremeCase{"Midway", 1.0f, 0.0f},
                                         ExtremeCase{"AQuarterIn", 0.5f, -1.5e38f},
                                         ExtremeCase{"AtTheLastKey", 2.0f, 3e38f}),
                         [](const auto& tested) { return std::string(tested.param.label); });

}  // namespace
}  // namespace fp
