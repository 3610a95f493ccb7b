// Multi-frame routines and delayed calls, as the pet's shots and the
// panels' delays use them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/World.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

// Starts routines on demand and notes in which frame things happen.
class Runner : public Component {
public:
    std::vector<uint64_t> marks;  // frame numbers
    int steps = 0;

    // Notes the current frame number, so a test can tell both how often and when a routine got
    // here.
    void Mark() { marks.push_back(GetWorld().FrameCount()); }

    Routine WaitThenMark(float seconds) {
        co_await Seconds{seconds};
        Mark();
    }
    // Has no end of its own: it counts one step when started and one for each frame it is resumed
    // in, until something stops it.
    Routine EveryFrame() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    // Waits twice before its mark, so that a caller which failed to wait for it would mark in an
    // earlier frame.
    Routine Inner() {
        co_await NextFrame{};
        co_await NextFrame{};
        Mark();
    }
    Routine Outer() {
        Mark();
        co_await Inner();
        Mark();
    }
    // Waits before it throws, so the failure comes up while the world steps and not inside the
    // call that starts the routine.
    Routine Fails() {
        co_await NextFrame{};
        throw std::runtime_error("tongue stuck");
    }
    // Keeps only the pointer, so the flag must live as long as the routine waits on it.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        Mark();
    }
};

class RoutineTest : public testing::Test {
protected:
    World world;
    // Declared after the world because it is created in it; the world owns the object and the
    // component.
    Runner& runner = world.CreateObject("Runner").AddComponent<Runner>();
    static constexpr float kStep = 1.0f / 60.0f;

    // Runs frames until the runner has `n` marks or `limit` frames passed.
    void RunUntilMarks(size_t n, int limit = 200) {
        // The limit ends the loop when a routine never marks, so a broken wait fails the test
        // instead of hanging it.
        for (int i = 0; i < limit && runner.marks.size() < n; ++i) world.Step(kStep);
    }
};

// A wait of s seconds resumes in the first frame at which at least s seconds
// of frame time have passed since the wait began.
struct WaitCase {
    float seconds;
    float step;
    // Counted from the frame in which the routine was started, not from the start of the world.
    uint64_t framesLater;
};
class WaitRule : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitRule, ResumesInTheFirstFrameThatReachesTheWait) {
    const WaitCase c = GetParam();
    world.Step(c.step);  // frame 1: the wait begins here
    runner.StartRoutine(runner.WaitThenMark(c.seconds));
    const uint64_t began = world.FrameCount();
    // 400 frames are far more than the longest row needs, and only stop the loop if the wait never
    // ends.
    for (int i = 0; i < 400 && runner.marks.empty(); ++i) world.Step(c.step);
    ASSERT_EQ(runner.marks.size(), 1u);
    EXPECT_EQ(runner.marks[0] - began, c.framesLater);
}

// A wait of 0.56 s is 33.6 frames of 1/60 s, so frame 34 is the first to reach it; 1 s in steps of
// 0.25 s takes 4. For 0.1 s the exact answer is 6 frames, though the added floats stay just under
// it, so the comparison needs some slack. A wait of 0 still lasts until the next frame.
INSTANTIATE_TEST_SUITE_P(Frames, WaitRule,
                         testing::Values(WaitCase{0.56f, 1.0f / 60, 34},  // the tongue's wait
                                         WaitCase{0.1f, 1.0f / 60, 6},    // float sums fall short
                                         WaitCase{0.3f, 1.0f / 60, 18}, WaitCase{1.0f, 0.25f, 4},
                                         WaitCase{0.0f, 1.0f / 60, 1}),
                         [](const testing::TestParamInfo<WaitCase>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // seconds are written as whole milliseconds. The added 0.5 rounds the
                             // frame rate, which could otherwise come out just below 60 and be cut
                             // to 59.
                             return "wait" + std::to_string(static_cast<int>(i.param.seconds * 1000)) +
                                    "ms_step" + std::to_string(static_cast<int>(1 / i.param.step + 0.5f)) +
                                    "perSecond";
                         });

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
    runner.StartRoutine(runner.EveryFrame());
    // No frame has run yet: the step was counted inside StartRoutine.
    EXPECT_EQ(runner.steps, 1);
    world.Step(kStep);
    EXPECT_EQ(runner.steps, 2);
    world.Step(kStep);
    EXPECT_EQ(runner.steps, 3);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    world.Step(kStep);
    runner.StartRoutine(runner.Outer());
    // Outer marks at once, in frame 1, before it hands over to Inner.
    EXPECT_EQ(runner.marks, (std::vector<uint64_t>{1}));
    RunUntilMarks(3);
    // Inner waits two frames, marks, and Outer marks in that same frame.
    EXPECT_EQ(runner.marks, (std::vector<uint64_t>{1, 3, 3}));
}

TEST_F(RoutineTest, RoutineDiesWithItsComponent) {
    // Counts into a number that outlives the component.
    struct Ticker : Component {
        int* count = nullptr;
        Routine Tick() {
            for (;;) {
                ++*count;
                co_await NextFrame{};
            }
        }
    };
    int ticks = 0;
    auto& ticker = world.CreateObject("Ticker").AddComponent<Ticker>();
    ticker.count = &ticks;
    ticker.StartRoutine(ticker.Tick());
    world.Step(kStep);
    // One tick from the start and one from the first frame; the number must stay there from now
    // on.
    EXPECT_EQ(ticks, 2);
    ticker.Owner().Destroy();
    world.Step(kStep);  // nothing runs in the frame it is marked; removed at its end
    for (int i = 0; i < 5; ++i) world.Step(kStep);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(world.Find("Ticker"), nullptr);
    // The scheduler must let go of the routine as well, not merely skip it each frame.
    EXPECT_EQ(world.GetScheduler().RoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
    const auto token = runner.StartRoutine(runner.EveryFrame());
    EXPECT_TRUE(runner.IsRunning(token));
    world.Step(kStep);
    runner.StopRoutine(token);
    EXPECT_FALSE(runner.IsRunning(token));
    world.Step(kStep);
    // One step at the start and one in the first frame; the frame after the stop adds none.
    EXPECT_EQ(runner.steps, 2);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutines) {
    runner.StartRoutine(runner.EveryFrame());
    // Switched off and on again with no frame between, so a routine that was only paused would go
    // on and count a second step.
    runner.Owner().SetActive(false);
    runner.Owner().SetActive(true);
    world.Step(kStep);
    EXPECT_EQ(runner.steps, 1);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnded) {
    LogCapture log;
    runner.StartRoutine(runner.Fails());
    // A healthy routine beside the failing one, to show that the failure ends only its own.
    runner.StartRoutine(runner.EveryFrame());
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_TRUE(log.Contains("Runner routine failed: tongue stuck"));
    EXPECT_EQ(world.GetScheduler().RoutineCount(), 1u);
    // One step at the start and one in each of the two frames, including the one in which the
    // other routine threw.
    EXPECT_EQ(runner.steps, 3);
}

TEST_F(RoutineTest, WaitUntilResumesInTheFrameItsTestHolds) {
    bool flag = false;
    runner.StartRoutine(runner.Until(&flag));
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_TRUE(runner.marks.empty());
    // Set between frames 2 and 3, so frame 3 is the first whose test can hold.
    flag = true;
    world.Step(kStep);
    EXPECT_EQ(runner.marks, (std::vector<uint64_t>{3}));
}

TEST_F(RoutineTest, DelayedCallFiresOnceAfterItsDelay) {
    int calls = 0;
    world.Step(kStep);
    runner.Invoke("SendQuit", 0.3f, [&] {
        ++calls;
        runner.Mark();
    });
    EXPECT_TRUE(runner.IsInvoking("SendQuit"));
    // One second of frames, well past the delay, so a call that repeated itself would be counted
    // more than once.
    for (int i = 0; i < 60; ++i) world.Step(kStep);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(runner.marks, (std::vector<uint64_t>{19}));  // 18 frames of 1/60 s after frame 1
    EXPECT_FALSE(runner.IsInvoking("SendQuit"));
}

TEST_F(RoutineTest, CancelledOrOrphanedDelayedCallNeverFires) {
    int calls = 0;
    // Two calls with the same delay: the first is cancelled by name, the second loses its object
    // before it is due. The 30 frames below last 0.5 s, five times the delay.
    runner.Invoke("ShowAlert", 0.1f, [&] { ++calls; });
    runner.Invoke("SendQuit", 0.1f, [&] { ++calls; });
    runner.CancelInvoke("ShowAlert");
    EXPECT_FALSE(runner.IsInvoking("ShowAlert"));
    runner.Owner().Destroy();
    for (int i = 0; i < 30; ++i) world.Step(kStep);
    EXPECT_EQ(calls, 0);
}

TEST_F(RoutineTest, RoutineStartedFromARoutineWaitsForTheNextFrame) {
    struct Spawner : Component {
        int childSteps = 0;
        Routine Child() {
            for (;;) {
                ++childSteps;
                co_await NextFrame{};
            }
        }
        Routine Parent() {
            co_await NextFrame{};
            // Runs while the scheduler is in the middle of resuming routines. Child takes its
            // first step right here and must not be resumed again in this same frame, which would
            // make two steps.
            StartRoutine(Child());
        }
    };
    auto& s = world.CreateObject("S").AddComponent<Spawner>();
    s.StartRoutine(s.Parent());
    world.Step(kStep);  // Parent resumes and starts Child, which runs to its wait
    EXPECT_EQ(s.childSteps, 1);
    world.Step(kStep);
    EXPECT_EQ(s.childSteps, 2);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

struct Nester : Component {
    // Counts who still holds it: one for this member, and one more for each routine that keeps a
    // copy.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // Taken by value, so the copy lives inside the routine and goes away only when the routine
    // itself is freed.
    Routine Child(std::shared_ptr<int> held) {
        (void)held;
        co_await NextFrame{};
    }
    Routine StopsItselfThenNests() {
        // Stops the very routine that is running this line. The body still goes on to its next
        // wait, where it starts a nested routine although its caller has already been stopped.
        StopAllRoutines();
        co_await Child(token);
    }
    Routine ThrowsOddly() {
        // Throws an int, which a handler for std::exception alone would let through.
        co_await WaitUntil{[]() -> bool { throw 42; }};
    }
    Routine Ticks(int* n) {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    }
};

TEST(RoutineEdgeTest, NestedRoutineOfAStoppedCallerIsFreed) {
    World world;
    auto& n = world.CreateObject("N").AddComponent<Nester>();
    n.StartRoutine(n.StopsItselfThenNests());
    world.Step(0.1f);
    EXPECT_EQ(n.token.use_count(), 1);  // the child's copy went with it
}

TEST(RoutineEdgeTest, AnyFailureInAWaitTestIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    World world;
    auto& n = world.CreateObject("N").AddComponent<Nester>();
    n.StartRoutine(n.ThrowsOddly());
    EXPECT_NO_THROW(world.Step(0.1f));
    EXPECT_TRUE(log.Contains("Nester routine failed: unknown failure"));
    EXPECT_EQ(world.GetScheduler().RoutineCount(), 0u);
}

TEST(RoutineEdgeTest, InactiveObjectCannotStartARoutine) {
    LogCapture log;
    World world;
    auto& n = world.CreateObject("N").AddComponent<Nester>();
    n.Owner().SetActive(false);
    int ticks = 0;
    // The token tests as false, and the count below stays 0, so not even the part before the first
    // wait has run.
    EXPECT_FALSE(n.StartRoutine(n.Ticks(&ticks)));
    world.Step(0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.ContainsPart("inactive"));
}

}  // namespace
}  // namespace fp
