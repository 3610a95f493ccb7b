// The spring curve: a damped oscillation into place, with an optional dip
// before it (anticipation).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "motion/DynamicsSpringAnimation.hpp"
#include "tests/motion/CurveFixture.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp::test {
namespace {

// The plain spring with the construction values, in double.
double PlainSpring(double t) {
    // At t = 0 the product is 1, so the value is 0. At t = 1 the factor (1 − t) is 0 and the value
    // is exactly 1, whatever the cosine gives. The base 40 is a tenth of the derived friction 400,
    // and 15 is the derived frequency.
    return 1 - (1 - t) * std::pow(40.0, -t) * std::cos(15 * t);
}

TEST(DynamicsSpringAnimation, StartDerivesFrequencyAndFriction) {
    DynamicsSpringAnimation spring;
    EXPECT_EQ(spring.frequency, 300);
    EXPECT_EQ(spring.friction, 200);
    EXPECT_EQ(spring.duration, 1);
    EXPECT_EQ(spring.repeat, 1);

    // The start overwrites both fields in place: 300 / 20 gives the frequency 15 and 20^(200 /
    // 100) gives the friction 400. The construction values therefore have to be checked before
    // this call.
    spring.StartAnimation();
    EXPECT_FLOAT_EQ(spring.frequency, 15);
    EXPECT_FLOAT_EQ(spring.friction, 400);
    EXPECT_EQ(spring.s, 0);
    EXPECT_EQ(spring.decal, 0);
}

struct SpringPoint {
    float t;
    float about;  // the value to three decimals
};

std::ostream& operator<<(std::ostream& os, const SpringPoint& p) {
    return os << "t=" << p.t;
}

class PlainSpringCurve : public testing::TestWithParam<SpringPoint> {};

TEST_P(PlainSpringCurve, OvershootsAndSettlesOnOne) {
    const SpringPoint p = GetParam();
    DynamicsSpringAnimation spring;
    spring.StartAnimation();
    // The table holds rounded values, hence the loose tolerance; the next line compares with the
    // formula far more tightly. For t = 0.2 the cosine of 3 is about −0.99, so the value is 1 +
    // 0.8 · 0.478 · 0.99, about 1.379, which is the overshoot.
    EXPECT_NEAR(spring.current(p.t), p.about, 1e-3f);
    EXPECT_NEAR(spring.current(p.t), PlainSpring(p.t), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, PlainSpringCurve,
                         testing::Values(SpringPoint{0, 0}, SpringPoint{0.1f, 0.956f},
                                         SpringPoint{0.2f, 1.379f}, SpringPoint{0.5f, 0.973f},
                                         SpringPoint{1, 1}),
                         fp::PrintedName{});

// anticipationSize 100 and anticipationStrength 100: s = 0.1, the value
// dips below 0 before t = 0.1 and then follows the plain spring's shape
// over the remaining 0.9 of the time.
class AnticipatingSpring : public testing::Test {
protected:
    DynamicsSpringAnimation spring;
    void SetUp() override {
        // Both fields must be set before the start, because s and decal are derived there.
        spring.anticipationSize = 100;
        spring.anticipationStrength = 100;
        spring.StartAnimation();
    }
};

TEST_F(AnticipatingSpring, DipsBeforeItsRise) {
    EXPECT_FLOAT_EQ(spring.s, 0.1f);
    EXPECT_FLOAT_EQ(spring.decal, 0.1f);
    EXPECT_NEAR(spring.current(0), 0, 1e-5f);
    EXPECT_NEAR(spring.current(0.05f), -0.053f, 1e-3f);
    EXPECT_NEAR(spring.current(0.1f), 0, 1e-5f);
    // Runs over 0.01 to 0.09 only; at 0 and 0.1 the dip meets zero, so a strict comparison would
    // not hold there.
    for (int i = 1; i < 10; ++i) EXPECT_LT(spring.current(i / 100.0f), 0) << i;
}

TEST_F(AnticipatingSpring, ThenReboundsAsThePlainSpring) {
    for (float t : {0.15f, 0.2f, 0.3f, 0.5f, 0.8f, 1.0f}) {
        // The decay runs on the rescaled time, which reaches 1 at t = 1, while the cosine takes
        // the shifted but unscaled t − 0.1.
        const double ft = (t - 0.1) / 0.9;
        const double plain = 1 - (1 - ft) * std::pow(40.0, -ft) * std::cos(15 * (t - 0.1));
        EXPECT_NEAR(spring.current(t), plain, 1e-5) << t;
    }
}

// Every start derives again from the fields: 15 becomes max(1, 0.75) = 1,
// 400 becomes 20⁴, and the second run follows 1 − (1 − t)·16000^(−t)·cos(t).
TEST_F(CurveTest, ASpringStartedTwiceDerivesFromDerivedValues) {
    DynamicsSpringAnimation spring;
    AnimateInFrame(spring, 0.25f);
    RunToEnd(0.25f);
    ASSERT_TRUE(calls.back().completed);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(calls[i].t, PlainSpring(0.25 * i), 1e-5) << i;

    // Without this the count of five below would include the first run's calls.
    calls.clear();
    AnimateInFrame(spring, 0.25f);
    EXPECT_FLOAT_EQ(spring.frequency, 1);
    EXPECT_FLOAT_EQ(spring.friction, 160000);
    RunToEnd(0.25f);

    ASSERT_EQ(calls.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        const double t = 0.25 * i;
        EXPECT_NEAR(calls[i].t, 1 - (1 - t) * std::pow(16000.0, -t) * std::cos(t), 1e-5) << i;
    }
    EXPECT_EQ(calls.back().t, 1);
    EXPECT_TRUE(calls.back().completed);
}

TEST_F(CurveTest, ALongerSpringStretchesItsTime) {
    DynamicsSpringAnimation spring;
    spring.duration = 2;
    AnimateInFrame(spring, 0.2f);
    RunToEnd(0.2f);
    // Ten frames at 0, 0.2 … 1.8 seconds, each divided by the duration 2 to give t = 0, 0.1 … 0.9,
    // then the completing call.
    ASSERT_EQ(calls.size(), 11u);
    for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(calls[i].t, PlainSpring(0.1 * i), 1e-5) << i;
    EXPECT_TRUE(calls.back().completed);
}

}  // namespace
}  // namespace fp::test
