// The float functions whose last bit the C library gives differently on
// x86-64 and arm64: each case is an input where one of the two libraries'
// float function is one unit off, and the expected result is the correctly
// rounded one, the same on every architecture this test runs on.
#include "engine/core/PortableMath.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

namespace fp {
namespace {

struct MathCase {
    const char* name;
    float (*function)(float);
    float input;
    float expected;
};

float Atan(float x) {
    return portable::Atan(x);
}
float Acos(float x) {
    return portable::Acos(x);
}
float Log10(float x) {
    return portable::Log10(x);
}

class PortableMath : public testing::TestWithParam<MathCase> {};

TEST_P(PortableMath, GivesTheCorrectlyRoundedFloat) {
    const MathCase& c = GetParam();
    // Through a volatile, so that the compiler cannot work the call out itself.
    volatile float input = c.input;
    const float got = c.function(input);
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.expected))
        << std::hexfloat << c.input << " gave " << got << ", not " << c.expected;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

INSTANTIATE_TEST_SUITE_P(LastBit, PortableMath,
                         testing::Values(
                             // The x86-64 library's atanf is one unit off on these.
                             MathCase{"AtanOfMinus8", Atan, -0x1.fffb56p+2f, -0x1.7249b2p+0f},
                             MathCase{"AtanOfMinus0_39", Atan, -0x1.928f56p-2f, -0x1.7f8e1ep-2f},
                             MathCase{"AtanOfMinus0_12", Atan, -0x1.ea6a4ep-4f, -0x1.e8177ep-4f},
                             MathCase{"AtanOf0_22", Atan, 0x1.c1ba54p-3f, 0x1.bab384p-3f},
                             MathCase{"AtanOfInfinityIsAQuarterTurn", Atan, kInf, kPi / 2},
                             MathCase{"AtanOfMinusZeroIsMinusZero", Atan, -0.0f, -0.0f},
                             // acosf: one unit off on x86-64 for the first two, on arm64 for the
                             // next two.
                             MathCase{"AcosOfMinus0_93", Acos, -0x1.de5b9p-1f, 0x1.6376dep+1f},
                             MathCase{"AcosOfMinus0_47", Acos, -0x1.e475fp-2f, 0x1.08245ap+1f},
                             MathCase{"AcosOf0_42", Acos, 0x1.ae1c9ap-2f, 0x1.232732p+0f},
                             MathCase{"AcosOf0_54", Acos, 0x1.152336p-1f, 0x1.ff66fcp-1f},
                             MathCase{"AcosOfMinusOneIsPi", Acos, -1.0f, kPi},
                             MathCase{"AcosOfOneIsZero", Acos, 1.0f, 0.0f},
                             // log10f: one unit off on arm64.
                             MathCase{"Log10Of3E16", Log10, 0x1.047c7ep+55f, 0x1.0906fp+4f},
                             MathCase{"Log10Of1000IsThree", Log10, 1000.0f, 3.0f},
                             MathCase{"Log10OfZeroIsMinusInfinity", Log10, 0.0f, -kInf}),
                         [](const testing::TestParamInfo<MathCase>& i) { return std::string(i.param.name); });

TEST(PortableMathOutside, Log10OfANegativeNumberIsNaN) {
    volatile float input = -1.0f;
    EXPECT_TRUE(std::isnan(portable::Log10(input)));
}

}  // namespace
}  // namespace fp
