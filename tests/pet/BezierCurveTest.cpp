// The curve functions behind the tongue strip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "pet/BezierCurve.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/Print.hpp"

namespace fp {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.5 · 1 + 0.25 · 4 = 1.5, y = 0.5 · 2 = 1
// and z = 0.5 · 3 + 0.25 · 6 = 3.
const std::array<Vector3, 3> kQuad = {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{4, 0, 6}};
// x values chosen so that reading the cubic backwards gives other answers.
const std::array<Vector3, 4> kCubic = {Vector3{1, 0, 0}, Vector3{5, 0, 0}, Vector3{2, 0, 0},
                                       Vector3{8, 0, 0}};
// The same numbers as the x values of kCubic, so the two cubic functions differ only in direction.
// At t = 0.25 the forward one gives 0.421875 · (1 + 5) + 0.140625 · 2 + 0.015625 · 8 = 2.9375, the
// backward one 4.9375. At t = 0.5 both give 3.75, so that row alone could not tell them apart.
const std::array<float, 4> kValues = {1, 5, 2, 8};

struct CurveCase {
    float t;
    Vector3 quadratic;  // bezier2funcX over kQuad
    float cubicX;       // bezier3funcX over kCubic (runs from P3 to P0)
    float cubic;        // bezier0funcX over kValues (runs from c0 to c3)
};
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << "t = " << c.t;
}

class CurveValues : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveValues, AtKnownParameters) {
    const CurveCase& c = GetParam();
    ExpectNear(BezierCurve::bezier2funcX(c.t, kQuad), c.quadratic);
    EXPECT_NEAR(BezierCurve::bezier3funcX(c.t, kCubic), c.cubicX, 1e-6f);
    EXPECT_NEAR(BezierCurve::bezier0funcX(c.t, kValues), c.cubic, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Ends, CurveValues,
                         testing::Values(CurveCase{0, {0, 0, 0}, 8, 1},
                                         CurveCase{0.5f, {1.5f, 1, 3}, 3.75f, 3.75f},
                                         CurveCase{1, {4, 0, 6}, 1, 8},
                                         CurveCase{0.25f, {0.625f, 0.75f, 1.5f}, 4.9375f, 2.9375f}),
                         fp::PrintedName{});

// Each input is one point short of what its function needs: two for the quadratic and for
// createCurve, three for the cubics.
TEST(BezierCurve, TooFewPointsGiveZeroRatherThanReadingPastTheInput) {
    const std::vector<Vector3> two = {{1, 1, 1}, {2, 2, 2}};
    const std::vector<float> three = {1, 2, 3};
    EXPECT_EQ(BezierCurve::bezier2funcX(0.5f, two), Vector3{});
    EXPECT_EQ(BezierCurve::bezier3funcX(0.5f, kQuad), 0.0f);
    EXPECT_EQ(BezierCurve::bezier0funcX(0.5f, three), 0.0f);
    EXPECT_TRUE(BezierCurve::createCurve(two, 0.1f).empty());
}

TEST(BezierCurve, DefaultStepGives51FlatSamplesThenTheEndPointItself) {
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 2, 5}, {4, 0, 7}};
    const std::vector<Vector3> curve = BezierCurve::createCurve(points, 1.0f / 50);
    ASSERT_EQ(curve.size(), 52u);
    EXPECT_EQ(curve.front(), (Vector3{0, 0, 0}));
    // The control points have z of 5 and 7, yet the samples carry 0. Only the appended end point
    // keeps its own z, which is why the last element is left out of this loop.
    for (size_t i = 0; i + 1 < curve.size(); ++i) EXPECT_EQ(curve[i].z, 0.0f) << i;
    ExpectNear(curve[25], {1.5f, 1, 0}, 1e-5f);  // t = 0.5 after 25 steps
    EXPECT_EQ(curve.back(), points[2]);
    // The 51st sample falls just short of t = 1: almost the end point.
    EXPECT_LT((curve[50] - Vector3{4, 0, 0}).Length(), 1e-5f);
}

TEST(BezierCurve, ExactStepSamplesUpToButNotIncludingOne) {
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // 0.25 is exact in binary, so four steps add up to exactly 1 and sampling ends after t = 0.75.
    // The end point then appears once, not nearly twice as with a step of 1/50.
    const std::vector<Vector3> curve = BezierCurve::createCurve(points, 0.25f);
    EXPECT_EQ(curve, (std::vector<Vector3>{{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {2, 0, 0}}));
}

class UnusableStep : public testing::TestWithParam<float> {};

// A step that cannot advance would sample forever; it gives the two ends.
TEST_P(UnusableStep, GivesTheStartSampleAndTheEndPoint) {
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 3}};
    const std::vector<Vector3> curve = BezierCurve::createCurve(points, GetParam());
    // The end point's z of 3 shows that it is copied from the input here too, not sampled.
    EXPECT_EQ(curve, (std::vector<Vector3>{{0, 0, 0}, {2, 0, 3}}));
}

INSTANTIATE_TEST_SUITE_P(Steps, UnusableStep,
                         testing::Values(0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity()),
                         fp::PrintedName{});

}  // namespace
}  // namespace fp
