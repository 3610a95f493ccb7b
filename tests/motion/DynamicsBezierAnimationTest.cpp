// Bezier and ease curves: the segment arithmetic, y for x by bisection, the
// end thresholds and the ease shapes built from friction.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "motion/DynamicsBezierAnimation.hpp"
#include "motion/DynamicsEaseInAnimation.hpp"
#include "motion/DynamicsEaseInOutAnimation.hpp"
#include "motion/DynamicsEaseOutAnimation.hpp"
#include "tests/motion/CurveFixture.hpp"

namespace fp::test {
namespace {

// Bisection stops within 0.0001 in x; on these curves y moves at most about
// 1.6 times as fast as x.
constexpr float kBisection = 2e-4f;

enum class Ease { In, Out, InOut };

std::unique_ptr<DynamicsBezierAnimation> MakeEase(Ease kind, float friction = 500) {
    switch (kind) {
        case Ease::In: {
            auto c = std::make_unique<DynamicsEaseInAnimation>();
            c->friction = friction;
            return c;
        }
        case Ease::Out: {
            auto c = std::make_unique<DynamicsEaseOutAnimation>();
            c->friction = friction;
            return c;
        }
        case Ease::InOut: {
            auto c = std::make_unique<DynamicsEaseInOutAnimation>();
            c->friction = friction;
            return c;
        }
    }
    return nullptr;
}

TEST(DynamicsBezierAnimation, CubicOfFourValues) {
    using B = DynamicsBezierAnimation;
    EXPECT_EQ(B::Bezier_(0, 3, 7, 9, 5), 3);
    EXPECT_EQ(B::Bezier_(1, 3, 7, 9, 5), 5);
    EXPECT_FLOAT_EQ(B::Bezier_(0.5f, 0, 1, 1, 0), 0.75f);
    EXPECT_FLOAT_EQ(B::Bezier_(0.25f, 0, 0, 1, 1), 0.15625f);  // 3·0.75·0.0625 + 0.015625
}

TEST(DynamicsBezierAnimation, SegmentBendsTowardsTheInnerControlPoints) {
    using B = DynamicsBezierAnimation;
    // The segment's controls are a's last and b's first control point.
    const DynamicsBezierPoint a{0, 0, {{5, 5}, {0, 1}}};
    const DynamicsBezierPoint b{1, 0, {{1, 1}, {9, 9}}};
    const DynamicsBezierPoint mid = B::B2(0.5f, a, b);
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.75f);
    EXPECT_TRUE(mid.cp.empty());
    EXPECT_EQ(B::B2(0, a, b).x, 0);
    EXPECT_EQ(B::B2(1, a, b).x, 1);
}

TEST(DynamicsBezierAnimation, APointWithoutControlPointsActsAsItsOwn) {
    DynamicsBezierAnimation curve;
    curve.points = {{0, 0, {}}, {1, 1, {}}};  // a straight line
    EXPECT_NEAR(curve.current(0.3f), 0.3f, kBisection);
    EXPECT_NEAR(curve.current(0.8f), 0.8f, kBisection);
}

// Ease curves against the same cubic solved independently (in double, to
// full precision) at x = 0.25, 0.5, 0.75.
struct EaseCase {
    const char* name;
    Ease kind;
    Vector2 firstControl;
    Vector2 secondControl;
    float at25, at50, at75;
};
std::ostream& operator<<(std::ostream& os, const EaseCase& c) {
    return os << c.name;
}

class EaseCurves : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurves, BuildTheirPointsFromFrictionOnStart) {
    const EaseCase& c = GetParam();
    auto curve = MakeEase(c.kind);
    EXPECT_TRUE(curve->points.empty());
    curve->StartAnimation();

    ASSERT_EQ(curve->points.size(), 2u);
    const DynamicsBezierPoint& first = curve->points[0];
    const DynamicsBezierPoint& second = curve->points[1];
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(second.x, 1);
    EXPECT_EQ(second.y, 1);
    ASSERT_EQ(first.cp.size(), 1u);
    ASSERT_EQ(second.cp.size(), 1u);
    EXPECT_FLOAT_EQ(first.cp[0].x, c.firstControl.x);
    EXPECT_FLOAT_EQ(first.cp[0].y, c.firstControl.y);
    EXPECT_FLOAT_EQ(second.cp[0].x, c.secondControl.x);
    EXPECT_FLOAT_EQ(second.cp[0].y, c.secondControl.y);
}

TEST_P(EaseCurves, FollowTheirCubic) {
    const EaseCase& c = GetParam();
    auto curve = MakeEase(c.kind);
    curve->StartAnimation();
    EXPECT_NEAR(curve->current(0.25f), c.at25, kBisection);
    EXPECT_NEAR(curve->current(0.5f), c.at50, kBisection);
    EXPECT_NEAR(curve->current(0.75f), c.at75, kBisection);
}

// Exactly 0 below t = 0.001 and exactly 1 above 0.999, the thresholds
// compared in double: 0.999f lies just above 0.999 and already counts.
TEST_P(EaseCurves, SnapToTheirEnds) {
    auto curve = MakeEase(GetParam().kind);
    curve->StartAnimation();
    EXPECT_EQ(curve->current(0), 0);
    EXPECT_EQ(curve->current(0.00099f), 0);
    EXPECT_EQ(curve->current(0.999f), 1);
    EXPECT_EQ(curve->current(1.5f), 1);
    EXPECT_LT(curve->current(0.998f), 1);
    EXPECT_GT(curve->current(0.002f), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EaseCurves,
    testing::Values(EaseCase{"In", Ease::In, {0.42f, 0}, {1, 1}, 0.09346f, 0.31536f, 0.62186f},
                    EaseCase{"Out", Ease::Out, {0, 0}, {0.58f, 1}, 0.37814f, 0.68464f, 0.90654f},
                    EaseCase{"InOut", Ease::InOut, {0.42f, 0}, {0.58f, 1}, 0.12916f, 0.5f, 0.87084f}),
    [](const testing::TestParamInfo<EaseCase>& param) { return param.param.name; });

TEST(DynamicsEaseAnimation, FrictionMovesTheControlPoints) {
    auto curve = MakeEase(Ease::InOut, 200);
    curve->StartAnimation();
    EXPECT_FLOAT_EQ(curve->points[0].cp[0].x, 0.72f);
    EXPECT_FLOAT_EQ(curve->points[1].cp[0].x, 0.28f);
    // Symmetric about the middle whatever the friction.
    EXPECT_NEAR(curve->current(0.5f), 0.5f, kBisection);
}

TEST(DynamicsBezierAnimation, FewerThanTwoPointsYieldOne) {
    DynamicsBezierAnimation curve;
    EXPECT_EQ(curve.current(0.5f), 1);
    curve.points = {{0, 0, {{0.5f, 0}}}};
    EXPECT_EQ(curve.current(0), 1);
    EXPECT_EQ(curve.current(0.5f), 1);
}

// Points (0, 0), (0.5, 0.2), (0.5, 0.8), (1, 1): the middle segment stands
// upright at x = 0.5. A target of 0.5 lies on the ends of all three
// segments; the first holds it, so y is that of its end (0.2), where the
// upright segment would have answered its middle (0.5).
class StepCurve : public testing::Test {
protected:
    DynamicsBezierAnimation curve;
    void SetUp() override {
        curve.points = {{0, 0, {{0.2f, 0}}},
                        {0.5f, 0.2f, {{0.4f, 0.2f}, {0.5f, 0.4f}}},
                        {0.5f, 0.8f, {{0.5f, 0.6f}, {0.6f, 0.8f}}},
                        {1, 1, {{0.8f, 1}}}};
    }
};

TEST_F(StepCurve, TargetOnASegmentEndPicksTheFirstSegmentHoldingIt) {
    EXPECT_NEAR(curve.yForX(0.5f), 0.2f, kBisection);
    EXPECT_NEAR(curve.yForX(0), 0, kBisection);
    EXPECT_NEAR(curve.yForX(1), 1, kBisection);
}

TEST_F(StepCurve, BeyondEverySegmentYieldsTheEndByTheLastY) {
    EXPECT_EQ(curve.yForX(-0.1f), 1);
    EXPECT_EQ(curve.yForX(1.1f), 1);
    curve.points.back().y = 0;  // a curve that returns to its start
    EXPECT_EQ(curve.yForX(1.1f), 0);
    EXPECT_EQ(curve.yForX(-0.1f), 0);
}

// A curve that falls back to 0 after its middle: the straight Bezier line
// up and down again.
TEST(DynamicsBezierAnimation, CurveThroughSeveralPoints) {
    DynamicsBezierAnimation curve;
    curve.points = {{0, 0, {{0.1f, 0.2f}}}, {0.5f, 1, {{0.4f, 1}, {0.6f, 1}}}, {1, 0, {{0.9f, 0.2f}}}};
    EXPECT_NEAR(curve.yForX(0.5f), 1, kBisection);
    EXPECT_NEAR(curve.yForX(0.25f), curve.yForX(0.75f), kBisection);
    EXPECT_GT(curve.yForX(0.25f), 0.5f);
}

// Through the frame routine: the value is the curve at elapsed / duration.
TEST_F(CurveTest, EaseInOutFrameByFrame) {
    DynamicsEaseInOutAnimation curve;
    curve.duration = 2;
    AnimateInFrame(curve, 0.5f);
    RunToEnd(0.5f);

    const std::vector<float> expected{0, 0.12916f, 0.5f, 0.87084f};
    ASSERT_EQ(calls.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(calls[i].t, expected[i], kBisection);
        EXPECT_FALSE(calls[i].completed);
    }
    EXPECT_EQ(calls.back().t, 1);
    EXPECT_TRUE(calls.back().completed);
    EXPECT_EQ(calls.back().frame, 5u);
}

TEST_F(CurveTest, EaseOutBackwardLegMirrorsTheValue) {
    DynamicsEaseOutAnimation curve;
    curve.reverted = true;
    AnimateInFrame(curve, 0.25f);
    RunToEnd(0.25f);

    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[4].t, 1);  // 1 − value at the start of the backward leg
    for (size_t i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(calls[4 + i].t, 1 - calls[i].t);
    EXPECT_TRUE(calls.back().completed);
}

}  // namespace
}  // namespace fp::test
