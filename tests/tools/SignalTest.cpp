// The finishing steps every synthesised clip goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/sounds/Signal.hpp"

namespace fp::sounds {
namespace {

Signal Sine(double hz, double seconds, double phase = 0, float amplitude = 1) {
    Signal s(seconds);
    for (size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] =
            amplitude * static_cast<float>(std::sin(phase + 2 * M_PI * hz * static_cast<double>(i) / s.rate));
    return s;
}

TEST(Signal, NormaliseSetsThePeakInDecibelsBelowFullScale) {
    Signal s = Sine(440, 0.1, 0, 0.2f);
    s.Normalise(-3);
    EXPECT_NEAR(s.Peak(), 0.7079f, 1e-4);
    Signal quiet(0.1);
    quiet.Normalise(-3);
    EXPECT_EQ(quiet.Peak(), 0);  // silence is not blown up into noise
}

// Loudness is calibrated as broadcast meters are: a full-scale 1 kHz sine
// reads −3.01; quiet stretches (a loop's pauses) do not pull it down; high
// tones weigh more than low ones of the same amplitude.
struct LoudnessCase {
    const char* name;
    Signal signal;
    double lufs;
};

Signal WithSilence(Signal s, double seconds) {
    s.Mix(Signal(seconds), s.Seconds());
    return s;
}

class SignalLoudness : public testing::TestWithParam<LoudnessCase> {};

TEST_P(SignalLoudness, Measured) {
    EXPECT_NEAR(GetParam().signal.Loudness(), GetParam().lufs, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Signal, SignalLoudness,
                         testing::Values(LoudnessCase{"FullScaleSineAt1kHz", Sine(1000, 1), -3.01},
                                         LoudnessCase{"TwentyDecibelsDown", Sine(1000, 1, 0, 0.1f), -23.01},
                                         LoudnessCase{"PausesAreGatedOut", WithSilence(Sine(1000, 0.5), 1.0),
                                                      -3.01},
                                         LoudnessCase{"AClipShorterThanABlock", Sine(1000, 0.02), -3.01},
                                         LoudnessCase{"HighTonesWeighMore", Sine(4000, 1), 0.27},
                                         LoudnessCase{"LowTonesWeighLess", Sine(40, 1), -9.29}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Signal, MatchLoudnessReachesTheTargetUnderThePeakLimit) {
    Signal quiet = Sine(1000, 0.5, 0, 0.05f);
    quiet.MatchLoudness(-16, -1);
    EXPECT_NEAR(quiet.Loudness(), -16, 0.05);
    // A full-scale sine asked to be louder still stops at the limit.
    Signal loud = Sine(1000, 0.5);
    loud.MatchLoudness(0, -1);
    EXPECT_NEAR(20 * std::log10(loud.Peak()), -1, 0.01);
    Signal silent(0.1);
    silent.MatchLoudness(-16, -1);
    EXPECT_EQ(silent.Peak(), 0);
}

TEST(Signal, FadeEndsRampsBothEndsToZero) {
    Signal s(0.1);
    for (float& x : s.samples) x = 1;
    s.FadeEnds(0.005);
    const size_t ramp = 221;  // 5 ms at 44.1 kHz
    EXPECT_EQ(s.samples.front(), 0);
    EXPECT_EQ(s.samples.back(), 0);
    EXPECT_NEAR(s.samples[ramp / 2], 0.5f, 0.01f);
    EXPECT_EQ(s.samples[ramp + 1], 1);
    EXPECT_EQ(s.samples[s.samples.size() - ramp - 2], 1);
}

TEST(Signal, FadeEndsOnAClipShorterThanTwoFades) {
    Signal s(0.004);
    for (float& x : s.samples) x = 1;
    s.FadeEnds(0.005);
    EXPECT_EQ(s.samples.front(), 0);
    EXPECT_EQ(s.samples.back(), 0);
    EXPECT_LE(s.Peak(), 1);
}

TEST(Signal, CutToZeroCrossingsLeavesWholeCyclesThatJoin) {
    // Starts and ends mid-cycle; 100 Hz, so crossings every 10 ms.
    Signal s = Sine(100, 0.5037, 1.0);
    s.CutToZeroCrossings();
    ASSERT_GT(s.samples.size(), 0u);
    EXPECT_GE(s.samples.front(), 0);
    EXPECT_LT(s.samples.back(), 0);  // the next sample would be the start again
    EXPECT_LT(std::abs(s.samples.front()), 0.02f);
    const double cycles = s.Seconds() * 100;
    EXPECT_NEAR(cycles, std::round(cycles), 0.01);
    EXPECT_NEAR(s.Seconds(), 0.49, 0.011);  // only the ragged ends went
}

TEST(Signal, CutToZeroCrossingsKeepsSilentSeams) {
    Signal s(1.0);
    Signal croak = Sine(200, 0.3);
    s.Mix(croak, 0.2);
    const size_t before = s.samples.size();
    s.CutToZeroCrossings();
    EXPECT_EQ(s.samples.size(), before - 1);  // silent at both ends: only the last sample is dropped
}

TEST(Signal, CutToZeroCrossingsLeavesASignalWithoutCrossingsAlone) {
    Signal s(0.2);
    for (float& x : s.samples) x = 0.5f;
    s.CutToZeroCrossings();
    EXPECT_EQ(s.samples.size(), Signal(0.2).samples.size());
}

TEST(Signal, MixAddsAtItsTimeAndGrows) {
    Signal s(0.01);
    Signal one(0.01);
    for (float& x : one.samples) x = 1;
    s.Mix(one, 0.005, 0.5f);
    EXPECT_EQ(s.samples[s.At(0.004)], 0);
    EXPECT_EQ(s.samples[s.At(0.006)], 0.5f);
    EXPECT_NEAR(s.Seconds(), 0.015, 1.0 / 44100);
}

}  // namespace
}  // namespace fp::sounds
