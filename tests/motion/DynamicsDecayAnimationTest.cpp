// The decay curve: a velocity that dies away to rest, as the camera's glide
// after a drag uses it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "motion/DynamicsDecayAnimation.hpp"
#include "tests/motion/CurveFixture.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp::test {
namespace {

struct RestCase {
    const char* name;
    float velocity;    // units per second
    float fps;         // steady frames per second
    float to;          // expected resting value
    size_t restFrame;  // frame of the resting call; the starting frame is 1
};
std::ostream& operator<<(std::ostream& os, const RestCase& c) {
    return os << c.name;
}

class DecayToRest : public CurveTest, public testing::WithParamInterface<RestCase> {};

// One step a frame with (value, false, false); the first frame whose rest
// test succeeds reports exactly `to` with interrupted = true, and nothing
// follows it: no final (1, false, true).
TEST_P(DecayToRest, RestsOnItsFrameWithExactlyTo) {
    const RestCase& c = GetParam();
    const float dt = 1.0f / c.fps;
    auto curve = std::make_shared<DynamicsDecayAnimation>();
    curve->velocity = c.velocity;
    AnimateInFrame(*curve, dt);
    RunToEnd(dt);
    for (int i = 0; i < 10; ++i) world.Step(dt);  // nothing after the rest

    EXPECT_NEAR(curve->to, c.to, 1e-3f);
    ASSERT_EQ(calls.size(), c.restFrame);
    const CurveCall& rest = calls.back();
    EXPECT_EQ(rest.frame, c.restFrame);
    EXPECT_EQ(rest.t, curve->to);
    EXPECT_TRUE(rest.interrupted);
    EXPECT_FALSE(rest.completed);
    EXPECT_TRUE(curve->stopped);

    const float direction = c.velocity < 0 ? -1.0f : 1.0f;
    float previous = 0;
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(calls[i].interrupted);
        EXPECT_FALSE(calls[i].completed);
        EXPECT_EQ(calls[i].frame, i + 1);
        EXPECT_GT(calls[i].t * direction, previous * direction);   // steadily on
        EXPECT_LT(calls[i].t * direction, curve->to * direction);  // never past the rest
        previous = calls[i].t;
    }
    // The rest test looks before stepping: the value of the frame before
    // the rest is the first within one unit of `to`.
    if (calls.size() >= 2) {
        EXPECT_LE(std::fabs(curve->to - calls[calls.size() - 2].t), 1.0f);
    }
    if (calls.size() >= 3) {
        EXPECT_GT(std::fabs(curve->to - calls[calls.size() - 3].t), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecayToRest,
                         testing::Values(RestCase{"Fling1000At60", 1000, 60, 499.006f, 188},
                                         RestCase{"FlingMinus500At30", -500, 30, -249.503f, 84},
                                         RestCase{"Still", 0, 60, 0, 1},
                                         RestCase{"BelowTheRestSpeed", 0.05f, 60, 0.02495f, 1},
                                         RestCase{"WithinAUnitOfRest", 2, 60, 0.998f, 1}),
                         [](const testing::TestParamInfo<RestCase>& param) { return param.param.name; });

TEST_F(CurveTest, ADecayStoppedByItsCallerCallsNoMore) {
    auto curve = std::make_shared<DynamicsDecayAnimation>();
    curve->velocity = 1000;
    AnimateInFrame(*curve, 1.0f / 60);
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
    const size_t before = calls.size();
    const float where = curve->value;

    curve->StopAnimation();  // a new drag begins
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);

    EXPECT_EQ(calls.size(), before);
    EXPECT_FALSE(Running());
    EXPECT_EQ(curve->value, where);
}

// A drag timed over a zero frame gives ∞ or NaN: the glide rests at once
// on 0 instead of carrying it into the caller's position.
class DecayOfNoNumber : public CurveTest, public testing::WithParamInterface<float> {};

TEST_P(DecayOfNoNumber, RestsAtOnceOnZero) {
    DynamicsDecayAnimation curve;
    curve.velocity = GetParam();
    AnimateInFrame(curve, 1.0f / 60);
    RunToEnd(1.0f / 60, 10);

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].t, 0);
    EXPECT_TRUE(calls[0].interrupted);
    EXPECT_FALSE(Running());
}

INSTANTIATE_TEST_SUITE_P(Table, DecayOfNoNumber,
                         testing::Values(std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN()),
                         fp::PrintedName{});

TEST(DynamicsDecayAnimation, StartSetsTheDecayUp) {
    World world;
    world.Step(0.5f);
    DynamicsDecayAnimation curve;
    curve.velocity = 300;
    curve.value = 42;
    curve.stopped = true;
    curve.StartAnimation();

    EXPECT_FALSE(curve.stopped);
    EXPECT_EQ(curve.timeStart, 0.5f);
    EXPECT_EQ(curve.value, 0);
    EXPECT_EQ(curve.deceleration, DynamicsDecayAnimation::kAnimationDecayDecelerationNormal);
    EXPECT_EQ(curve.originalVelocity, 300);
    EXPECT_EQ(curve.velocity, 300);
    EXPECT_FLOAT_EQ(curve.dynamicsThreshold, 0.01f);
    EXPECT_EQ(curve.duration, std::numeric_limits<float>::infinity());
    EXPECT_NEAR(curve.to, 0.4990064f * 300, 1e-3f);
}

// Whatever the velocity, the decay has no fixed length.
TEST(DynamicsDecayAnimation, DurationIsUnbounded) {
    for (float v : {0.0f, 0.01f, 1.0f, -50.0f, 1e6f}) {
        DynamicsDecayAnimation curve;
        curve.velocity = v;
        curve.deceleration = DynamicsDecayAnimation::kAnimationDecayDecelerationNormal;
        curve.dynamicsThreshold = 0.01f;
        curve.ComputeDuration();
        EXPECT_EQ(curve.duration, std::numeric_limits<float>::infinity()) << v;
    }
}

// The closed form matches a velocity multiplied by the deceleration every
// millisecond and summed millisecond by millisecond.
TEST(DynamicsDecayAnimation, PositionIsTheSumOfMillisecondSteps) {
    for (float decel : {DynamicsDecayAnimation::kAnimationDecayDecelerationNormal,
                        DynamicsDecayAnimation::kAnimationDecayDecelerationFast}) {
        double xSum = 0;
        double perMs = 1200.0 / 1000;
        for (int ms = 0; ms < 250; ++ms) {
            perMs *= decel;
            xSum += perMs;
        }
        float x = 10;
        float v = 1200;
        DynamicsDecayAnimation::DecayPosition(x, v, 0.25f, decel);
        EXPECT_NEAR(x, 10 + xSum, 1e-2) << decel;
        EXPECT_NEAR(v, perMs * 1000, 1e-2) << decel;
    }
}

TEST(DynamicsDecayAnimation, RestTestStopsTheCurve) {
    DynamicsDecayAnimation curve;
    curve.dynamicsThreshold = 0.01f;
    curve.to = 100;
    curve.value = 50;
    curve.originalVelocity = 0.09f;  // above 0.08 units per second
    EXPECT_FALSE(curve.DecayIsDone());
    EXPECT_FALSE(curve.stopped);

    curve.originalVelocity = -0.07f;
    EXPECT_TRUE(curve.DecayIsDone());
    EXPECT_TRUE(curve.stopped);

    curve.stopped = false;
    curve.originalVelocity = 500;
    curve.value = 99;
    EXPECT_TRUE(curve.DecayIsDone());
    EXPECT_TRUE(curve.stopped);
}

TEST(DynamicsDecayAnimation, AStepOverTheFrameTime) {
    World world;
    world.Step(0.1f);
    DynamicsDecayAnimation curve;
    curve.velocity = 1000;
    curve.StartAnimation();

    EXPECT_TRUE(curve.DecayDdvance());
    float x = 0;
    float v = 1000;
    DynamicsDecayAnimation::DecayPosition(x, v, 0.1f, curve.deceleration);
    EXPECT_EQ(curve.value, x);
    EXPECT_EQ(curve.originalVelocity, v);
    EXPECT_FALSE(curve.stopped);

    curve.value = curve.to - 0.5f;
    EXPECT_TRUE(curve.DecayDdvance());
    EXPECT_EQ(curve.value, curve.to);
    EXPECT_TRUE(curve.stopped);
}

}  // namespace
}  // namespace fp::test
