#include "tools/sounds/SoundRecipes.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace fp::sounds {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A fixed noise source (xorshift), so the files do not change from build
// to build.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;  // -1..1
    }

private:
    uint32_t state_;
};

// A second-order band-pass (constant peak gain), the audio-cookbook form.
class BandPass {
public:
    BandPass(double centreHz, double q, int rate) {
        const double w = kTau * centreHz / rate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    float Process(float x) {
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack then exponential decay, 0..1; `decay` is the time to fall by 1/e.
float Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

// A tone whose frequency follows hz(t), with the harmonics' amplitudes
// given (1st = the fundamental), shaped by env(t).
Signal Tone(double seconds, const std::function<double(double)>& hz, std::vector<float> harmonics,
            const std::function<float(double)>& env) {
    Signal s(seconds);
    double phase = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        float v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * static_cast<float>(std::sin(phase * static_cast<double>(h + 1)));
        s.samples[i] = v * env(t);
        phase += kTau * hz(t) / s.rate;
        if (phase > kTau * 1000) phase -= kTau * 1000;
    }
    return s;
}

// A swell: a raised-cosine rise over `attack` (no corner for the ear to
// hear as a click), then the same decay as Pluck.
float Swell(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * t / attack));
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

// A note plucked (a 4 ms attack), or swelling in over `swell` seconds.
Signal Note(double hz, double seconds, double decay, std::vector<float> harmonics, double swell = 0) {
    return Tone(
        seconds, [hz](double) { return hz; }, std::move(harmonics),
        [seconds, decay, swell](double t) {
            // A short release so a note never stops on a non-zero sample.
            const double release = std::min(1.0, (seconds - t) / 0.01);
            const float rise = swell > 0 ? Swell(t, swell, decay) : Pluck(t, 0.004, decay);
            return rise * static_cast<float>(std::max(0.0, release));
        });
}

Signal ItemClick() {
    return Tone(
        0.04, [](double) { return 1200.0; }, {1.0f, 0.15f}, [](double t) { return Pluck(t, 0.002, 0.010); });
}

Signal Appear() {
    Signal s(0.34);
    const double notes[] = {784.0, 988.0, 1319.0};  // G5 B5 E6: a bright rising figure
    for (int i = 0; i < 3; ++i) s.Mix(Note(notes[i], 0.16, 0.05, {1.0f, 0.3f, 0.1f}), 0.06 * i, 0.8f);
    return s;
}

Signal LevelUp() {
    Signal s(0.82);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};  // C5 E5 G5 C6
    // Each note fades in over 25 ms: a chime that blooms, not a row of clicks.
    for (int i = 0; i < 3; ++i) s.Mix(Note(notes[i], 0.3, 0.12, {1.0f, 0.35f, 0.15f}, 0.025), 0.1 * i, 0.6f);
    s.Mix(Note(notes[3], 0.5, 0.2, {1.0f, 0.35f, 0.15f, 0.05f}, 0.03), 0.3, 0.8f);
    return s;
}

Signal TongueShot() {
    // An exponential sweep 2.2 kHz → 350 Hz: the "thwip".
    return Tone(
        0.15, [](double t) { return 2200.0 * std::pow(350.0 / 2200.0, t / 0.15); }, {1.0f, 0.2f},
        [](double t) { return Pluck(t, 0.006, 0.05); });
}

Signal Eat() {
    Signal s = Tone(
        0.22, [](double t) { return 320.0 * std::pow(90.0 / 320.0, t / 0.22); }, {1.0f, 0.4f, 0.1f},
        [](double t) { return Pluck(t, 0.015, 0.07); });
    // The small click of the mouth closing.
    Signal click = Tone(
        0.012, [](double) { return 3000.0; }, {1.0f}, [](double t) { return Pluck(t, 0.001, 0.003); });
    s.Mix(click, 0.2, 0.45f);
    return s;
}

Signal Swim() {
    // Two seconds of water: band-passed noise swelling with two strokes,
    // silent at both ends and between them so the loop joins cleanly.
    Signal s(2.0);
    Noise noise(7);
    BandPass low(500, 0.7, s.rate);
    BandPass high(1400, 1.2, s.rate);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const float n = noise.Next();
        const float water = low.Process(n) + 0.4f * high.Process(n);
        const double stroke = std::sin(std::numbers::pi * t / 1.0);  // a swell per second
        const auto env =
            static_cast<float>(stroke * stroke * (0.75 + 0.25 * std::sin(std::numbers::pi * t / 2.0)));
        s.samples[i] = water * env;
    }
    return s;
}

Signal Putong() {
    Signal s(0.6);
    Noise noise(11);
    BandPass splash(1600, 0.8, s.rate);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        s.samples[i] = splash.Process(noise.Next()) * 1.6f * Pluck(t, 0.004, 0.09);
    }
    Signal thump = Tone(
        0.3, [](double t) { return 85.0 * std::pow(45.0 / 85.0, t / 0.3); }, {1.0f, 0.3f},
        [](double t) { return Pluck(t, 0.003, 0.08); });
    s.Mix(thump, 0.0, 0.9f);
    return s;
}

// One croak: a buzzy tone at `hz` pulsed `pulses` times a second, for
// `seconds`, rising then falling in loudness; its pitch glides up by about
// a fifth of `hz` into the middle of the croak and sinks below where it
// began by the end, as a frog's throat tightens and lets go.
Signal Croak(double hz, double seconds, double pulses) {
    return Tone(
        seconds,
        [hz, seconds](double t) {
            const double x = t / seconds;
            return hz * (1.0 + 0.22 * std::sin(std::numbers::pi * x) - 0.12 * x);
        },
        {1.0f, 0.6f, 0.35f, 0.2f, 0.1f},
        [seconds, pulses](double t) {
            const double shape = std::sin(std::numbers::pi * t / seconds);
            const double pulse = 0.5 + 0.5 * std::cos(kTau * pulses * t + std::numbers::pi);
            return static_cast<float>(shape * shape * (0.25 + 0.75 * pulse));
        });
}

// Croaks placed in a loop of `length` seconds; nothing sounds at the seam.
Signal Croaks(double length, std::initializer_list<std::pair<double, Signal>> croaks) {
    Signal s(length);
    for (const auto& [at, croak] : croaks) s.Mix(croak, at);
    s.samples.resize(s.At(length));
    return s;
}

Signal Frog1() {
    return Croaks(1.4, {{0.1, Croak(160, 0.45, 28)}});  // one slow, deep croak
}

Signal Frog2() {
    return Croaks(1.2, {{0.08, Croak(240, 0.16, 35)}, {0.32, Croak(200, 0.26, 32)}});  // "rib-bit"
}

Signal Frog3() {
    return Croaks(1.5,
                  {{0.1, Croak(290, 0.1, 40)}, {0.26, Croak(280, 0.1, 40)}, {0.42, Croak(270, 0.14, 38)}});
}

}  // namespace

const std::vector<Recipe>& SoundRecipes::All() {
    static const std::vector<Recipe> all = {
        {"itemclick", false, 0.03, 0.06, ItemClick},
        {"appear", false, 0.2, 0.5, Appear},
        {"levelup", false, 0.7, 0.95, LevelUp},
        {"tongue", false, 0.12, 0.2, TongueShot},
        {"eat", false, 0.15, 0.4, Eat},
        {"swim", true, 1.9, 2.05, Swim},
        {"putong", false, 0.3, 0.8, Putong},
        {"frog1", true, 0.5, 1.6, Frog1},
        {"frog2", true, 0.4, 1.4, Frog2},
        {"frog3", true, 0.4, 1.6, Frog3},
    };
    return all;
}

Signal SoundRecipes::Finished(const Recipe& recipe) {
    Signal s = recipe.make();
    if (recipe.loop) s.CutToZeroCrossings();
    // Faded first, so the level is set on what is heard. Matched by
    // loudness, not by peak: a buzzy croak and a sharp click that peak
    // alike do not sound alike.
    s.FadeEnds(0.005);
    s.MatchLoudness(kLoudness, kPeakLimit);
    return s;
}

}  // namespace fp::sounds
