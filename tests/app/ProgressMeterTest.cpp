/*
 * Drives a progress meter with a clock moved by hand and a string stream, so that what it prints
 * can be checked without waiting. The tests move the clock first and then call Tick with the frame
 * count and the game seconds, since the meter reads the time through the function it was given.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ProgressMeter.hpp"

namespace fp {
namespace {

using namespace std::chrono_literals;

// The function from Fn points back to this object, so the clock has to be declared before the
// meter and outlive it.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    ProgressMeter::Clock Fn() {
        return [this] { return now; };
    }
};

TEST(ProgressMeter, SaysNothingDuringTheFirstSecond) {
    FakeClock clock;
    std::ostringstream out;
    ProgressMeter m(out, true, clock.Fn());
    // 100 steps of 9 ms make 900 ms, just short of the first second.
    for (int i = 1; i <= 100; ++i) {
        clock.now += 9ms;
        m.Tick(i, i / 60.0);
    }
    m.Finish();
    EXPECT_EQ(m.Shown(), 0);
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressMeter, OnATerminalShowsALineEverySecondAndClearsIt) {
    FakeClock clock;
    std::ostringstream out;
    ProgressMeter m(out, true, clock.Fn());
    // 600 frames over 3 s of wall time, 10 s of game time.
    for (int i = 1; i <= 600; ++i) {
        clock.now += 5ms;
        m.Tick(i, i / 60.0);
    }
    // 600 steps of 5 ms are 3 s, hence three lines. The first falls at frame 200: 200 / 60 gives
    // 3.3 s of game time, and 200 frames in one second give the rate.
    EXPECT_EQ(m.Shown(), 3);
    EXPECT_NE(out.str().find("\rfrogpet: 200 frames, 3.3 s of game time, 200 frames/s"), std::string::npos)
        << out.str();
    m.Finish();
    // The carriage return goes back to the start of the line and the escape sequence erases from
    // there to its end.
    EXPECT_TRUE(out.str().ends_with("\r\033[K"));
}

TEST(ProgressMeter, WritesNothingWhenNotATerminal) {
    FakeClock clock;
    std::ostringstream out;
    {
        ProgressMeter m(out, false, clock.Fn());
        for (int i = 1; i <= 100; ++i) {
            clock.now += 1s;
            m.Tick(i, i);
        }
        // The inner block ends the meter before the stream is read, so output from its destructor
        // would be caught too.
        EXPECT_EQ(m.Shown(), 0);
    }
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace fp
