// The frame routine every curve runs on, shown with the straight curve:
// legs, reversal, repetitions, stopping and the host going away.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/Time.hpp"

#include "motion/DynamicsEaseInOutAnimation.hpp"
#include "motion/DynamicsLinearAnimation.hpp"
#include "motion/DynamicsSpringAnimation.hpp"
#include "tests/motion/CurveFixture.hpp"

namespace fp::test {
namespace {

constexpr float kQuarter = 0.25f;  // seconds per frame: exact in binary

struct LegCase {
    const char* name;
    float duration;
    int32_t repeat;
    bool reverted;
    std::vector<float> values;  // per-frame values, one frame each from the start
};
std::ostream& operator<<(std::ostream& os, const LegCase& c) {
    return os << c.name;
}

class LinearLegs : public CurveTest, public testing::WithParamInterface<LegCase> {};

// Each per-frame value comes in its own frame from the starting frame on;
// the final (1, false, true) comes in the frame after the last value.
TEST_P(LinearLegs, ReportsOneValuePerFrameThenTheFinalCall) {
    const LegCase& c = GetParam();
    DynamicsLinearAnimation curve;
    curve.duration = c.duration;
    curve.repeat = c.repeat;
    curve.reverted = c.reverted;

    AnimateInFrame(curve, kQuarter);
    RunToEnd(kQuarter);

    ASSERT_EQ(calls.size(), c.values.size() + 1);
    for (size_t i = 0; i < c.values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(calls[i].t, c.values[i]);
        EXPECT_FALSE(calls[i].interrupted);
        EXPECT_FALSE(calls[i].completed);
        EXPECT_EQ(calls[i].frame, i + 1);
    }
    const CurveCall& last = calls.back();
    EXPECT_EQ(last.t, 1.0f);
    EXPECT_FALSE(last.interrupted);
    EXPECT_TRUE(last.completed);
    EXPECT_EQ(last.frame, c.values.size() + 1);
    EXPECT_FALSE(Running());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinearLegs,
    testing::Values(LegCase{"Forward", 1, 1, false, {0, 0.25f, 0.5f, 0.75f}},
                    LegCase{
                        "ForwardThenBackward", 1, 1, true, {0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f}},
                    LegCase{"TwoRepetitions", 1, 2, false, {0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f}},
                    LegCase{"HalfSecondLegs", 0.5f, 1, true, {0, 0.5f, 1, 0.5f}},
                    LegCase{"NoRepetition", 1, 0, false, {}}, LegCase{"ZeroDuration", 0, 1, true, {}},
                    LegCase{"ZeroDurationTwice", 0, 2, false, {}}),
    [](const testing::TestParamInfo<LegCase>& param) { return param.param.name; });

TEST_F(CurveTest, CountNamesTheRepetitionInProgress) {
    DynamicsLinearAnimation curve;
    curve.repeat = 2;
    AnimateInFrame(curve, kQuarter);
    RunToEnd(kQuarter);

    std::vector<int32_t> counts;
    for (const CurveCall& c : calls) counts.push_back(c.count);
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2}));
}

// Frame times that vary: the value follows game time, the leg ends once the
// summed frame times reach the duration.
TEST_F(CurveTest, UnevenFramesFollowGameTime) {
    DynamicsLinearAnimation curve;
    AnimateInFrame(curve, 0.5f);
    for (float dt : {0.125f, 0.5f, 0.25f, 0.25f}) world.Step(dt);
    // Summed frame time: 0.5 (starting frame), 0.625, 1.125 → the leg ends
    // in the third frame after the start.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FLOAT_EQ(calls[0].t, 0);
    EXPECT_FLOAT_EQ(calls[1].t, 0.125f);
    EXPECT_FLOAT_EQ(calls[2].t, 0.625f);
    EXPECT_TRUE(calls[3].completed);
    EXPECT_EQ(calls[3].frame, 4u);
}

struct StopCase {
    const char* name;
    bool reverted;
    int framesBeforeStop;  // after the starting frame
};
std::ostream& operator<<(std::ostream& os, const StopCase& c) {
    return os << c.name;
}

class StopDuringLeg : public CurveTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringLeg, NextFrameMakesNoCallAtAll) {
    const StopCase& c = GetParam();
    DynamicsLinearAnimation curve;
    curve.reverted = c.reverted;
    AnimateInFrame(curve, kQuarter);
    for (int i = 0; i < c.framesBeforeStop; ++i) world.Step(kQuarter);
    const size_t before = calls.size();

    curve.StopAnimation();
    world.Step(kQuarter);

    EXPECT_EQ(calls.size(), before);
    EXPECT_FALSE(Running());
    for (int i = 0; i < 8; ++i) world.Step(kQuarter);
    EXPECT_EQ(calls.size(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, StopDuringLeg,
                         testing::Values(StopCase{"InTheStartingFrame", false, 0},
                                         StopCase{"MidForwardLeg", false, 2},
                                         StopCase{"ForwardLegOfAReversedCurve", true, 1},
                                         StopCase{"BackwardLeg", true, 5}),
                         [](const testing::TestParamInfo<StopCase>& param) { return param.param.name; });

TEST_F(CurveTest, StopFromTheCallbackMakesThatCallTheLast) {
    auto curve = std::make_shared<DynamicsLinearAnimation>();
    std::vector<float> values;
    host.onAfterUpdate = [&] {
        token = curve->Animate(host, [&](float t, bool, bool) {
            values.push_back(t);
            if (values.size() == 2) curve->StopAnimation();
        });
    };
    world.Step(kQuarter);
    RunToEnd(kQuarter, 20);

    EXPECT_EQ(values, (std::vector<float>{0, 0.25f}));
    EXPECT_FALSE(Running());
}

TEST_F(CurveTest, ACurveStoppedBeforeItStartsNeverCalls) {
    DynamicsLinearAnimation curve;
    curve.StopAnimation();
    AnimateInFrame(curve, kQuarter);
    RunToEnd(kQuarter, 20);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Running());
}

TEST_F(CurveTest, EndlessRepetitionNeverCompletes) {
    DynamicsLinearAnimation curve;
    curve.duration = 0.5f;
    curve.repeat = -1;
    AnimateInFrame(curve, kQuarter);
    for (int i = 0; i < 11; ++i) world.Step(kQuarter);

    // Two frames a repetition: 0, 0.5 over and over.
    ASSERT_EQ(calls.size(), 12u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_FLOAT_EQ(calls[i].t, i % 2 == 0 ? 0.0f : 0.5f);
        EXPECT_EQ(calls[i].count, static_cast<int32_t>(i / 2));
        EXPECT_FALSE(calls[i].completed);
    }
    curve.StopAnimation();
    world.Step(kQuarter);
    EXPECT_FALSE(Running());
    EXPECT_EQ(calls.size(), 12u);
}

// Legs that take no frame must not hold the frame loop: an endless curve of
// zero duration moves on by one repetition per frame.
TEST_F(CurveTest, EndlessZeroDurationCurveLetsFramesGoOn) {
    DynamicsLinearAnimation curve;
    curve.duration = 0;
    curve.repeat = -1;
    AnimateInFrame(curve, kQuarter);
    EXPECT_EQ(curve.count, 1);
    for (int i = 0; i < 3; ++i) world.Step(kQuarter);
    EXPECT_EQ(curve.count, 4);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Running());

    curve.StopAnimation();
    world.Step(kQuarter);
    EXPECT_FALSE(Running());
    EXPECT_TRUE(calls.empty());
}

TEST_F(CurveTest, RoutineEndsWithItsHostObject) {
    auto curve = std::make_shared<DynamicsLinearAnimation>();
    const std::weak_ptr<DynamicsLinearAnimation> alive = curve;
    AnimateInFrame(*curve, kQuarter);
    world.Step(kQuarter);
    ASSERT_EQ(calls.size(), 2u);
    curve.reset();  // only the routine holds it now

    hostObject.Destroy();
    world.Step(kQuarter);  // removed at the end of this frame
    for (int i = 0; i < 6; ++i) world.Step(kQuarter);

    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(alive.expired());
}

TEST_F(CurveTest, ACurveLetGoByItsCallerRunsToTheEndThenGoes) {
    auto curve = std::make_shared<DynamicsLinearAnimation>();
    const std::weak_ptr<DynamicsLinearAnimation> alive = curve;
    std::vector<float> values;
    bool completed = false;
    world.Step(kQuarter);
    token = curve->Animate(host, [&](float t, bool, bool done) {
        values.push_back(t);
        completed = done;
    });
    curve.reset();
    EXPECT_FALSE(alive.expired());

    RunToEnd(kQuarter);

    EXPECT_TRUE(completed);
    EXPECT_EQ(values.size(), 5u);
    EXPECT_TRUE(alive.expired());
}

// Started outside a frame, before any frame ran: the starting frame's time
// is 0, so the first leg takes one frame more.
TEST_F(CurveTest, StartedBeforeTheFirstFrame) {
    DynamicsLinearAnimation curve;
    token = curve.Animate(host, Record(curve));
    RunToEnd(kQuarter);
    EXPECT_EQ(Values(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1, 1}));
    EXPECT_TRUE(calls.back().completed);
}

// The base value is clamped to [0, 1]; the straight curve's is not.
TEST_F(CurveTest, BaseAdvanceClampsAndLinearDoesNot) {
    DynamicsBaseAnimation base;
    DynamicsLinearAnimation linear;
    world.Step(kQuarter);
    base.StartAnimation();
    linear.StartAnimation();
    for (int i = 0; i < 6; ++i) world.Step(kQuarter);

    EXPECT_FLOAT_EQ(base.Advance(), 1);
    EXPECT_FLOAT_EQ(linear.Advance(), 1.5f);

    base.timeStart = linear.timeStart = Time::GameTime() + 0.5f;  // a start still ahead
    EXPECT_FLOAT_EQ(base.Advance(), 0);
    EXPECT_FLOAT_EQ(linear.Advance(), -0.5f);
}

TEST(DynamicsBaseAnimation, ConstructionValues) {
    const DynamicsLinearAnimation curve;
    EXPECT_EQ(curve.duration, 1);
    EXPECT_EQ(curve.repeat, 1);
    EXPECT_FALSE(curve.reverted);
    EXPECT_FALSE(curve.stopped);
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

TEST_F(CurveTest, OneSecondAtSixtyFramesASecondTakesSixtyFrames) {
    auto curve = std::make_shared<DynamicsLinearAnimation>();
    AnimateInFrame(*curve, 1 / 60.0f);
    RunToEnd(1 / 60.0f);
    ASSERT_EQ(calls.size(), 61u);  // 60 per-frame values, then the final one
    EXPECT_LT(calls[59].t, 1.0f);
    EXPECT_TRUE(calls[60].completed);
}

TEST_F(CurveTest, CurveDestroyedByItsOwnerEndsItsRoutineQuietly) {
    auto curve = std::make_unique<DynamicsLinearAnimation>();
    curve->repeat = -1;
    int callsAfterReset = 0;
    bool reset = false;
    host.onAfterUpdate = [&] {
        curve->Animate(host, [&](float, bool, bool) {
            if (reset) ++callsAfterReset;
            if (!reset) {
                reset = true;
                curve.reset();  // the owner lets go while the routine waits
            }
        });
    };
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    EXPECT_EQ(callsAfterReset, 0);
    EXPECT_EQ(world.GetScheduler().RoutineCount(), 0u);
}

// A pet game stays open for days: a curve started after three days of game
// time must move as one started at once, although a float clock there steps
// by 1/64 s (about a frame).
struct LateCase {
    const char* name;
    std::function<std::shared_ptr<DynamicsBaseAnimation>()> make;
};
std::ostream& operator<<(std::ostream& os, const LateCase& c) {
    return os << c.name;
}

class LateStart : public CurveTest, public testing::WithParamInterface<LateCase> {
protected:
    std::vector<float> RunOnce() {
        calls.clear();
        auto curve = GetParam().make();
        curve->duration = 0.25f;
        AnimateInFrame(*curve, 1 / 60.0f);
        RunToEnd(1 / 60.0f);
        return Values();
    }
};

TEST_P(LateStart, CurveStartedAfterThreeDaysGivesTheSameValues) {
    const std::vector<float> early = RunOnce();
    world.Step(3 * 86400.0f);
    ASSERT_GE(Time::GameTimeExact(), 3 * 86400.0);
    const std::vector<float> late = RunOnce();
    ASSERT_EQ(late.size(), early.size());
    ASSERT_GT(early.size(), 10u);
    for (size_t i = 0; i < early.size(); ++i) EXPECT_NEAR(late[i], early[i], 1e-4f) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, LateStart,
    testing::Values(LateCase{"Linear", [] { return std::make_shared<DynamicsLinearAnimation>(); }},
                    LateCase{"EaseInOut", [] { return std::make_shared<DynamicsEaseInOutAnimation>(); }},
                    LateCase{"Spring", [] { return std::make_shared<DynamicsSpringAnimation>(); }}),
    [](const testing::TestParamInfo<LateCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fp::test
