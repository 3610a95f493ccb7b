/*
 * Edits and measures a sound held as one row of float samples at a fixed rate. Times arrive in
 * seconds and are rounded to the nearest sample, and the editing methods change the samples in
 * place. Loudness runs them through two filters and averages the energy of the louder blocks;
 * MatchLoudness turns that figure and the peak into a single gain. Empty or silent sounds pass
 * through the level methods unchanged.
 */
#include "tools/sounds/Signal.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fp::sounds {

// A negative length counts as zero. The size is worked out from r, not the member, so it does not
// depend on the order in which members are initialised.
Signal::Signal(double seconds, int r)
    : samples(static_cast<size_t>(std::max(0.0, seconds) * r + 0.5), 0.0f), rate(r) {}

// May return samples.size(), one past the last sample, so the result is a bound and not always a
// valid index.
size_t Signal::At(double seconds) const {
    const double i = std::max(0.0, seconds) * rate;
    return std::min(samples.size(), static_cast<size_t>(i + 0.5));
}

// Grows the signal when the other runs past its end, filling a gap with silence. The other's rate
// is not read, so both must share one for the timing to hold.
void Signal::Mix(const Signal& other, double seconds, float gain) {
    const size_t start = static_cast<size_t>(std::max(0.0, seconds) * rate + 0.5);
    if (samples.size() < start + other.samples.size()) samples.resize(start + other.samples.size(), 0.0f);
    for (size_t i = 0; i < other.samples.size(); ++i) samples[start + i] += gain * other.samples[i];
}

float Signal::Peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

void Signal::Normalise(float decibels) {
    const float peak = Peak();
    // Avoids dividing by zero below.
    if (peak <= 0) return;
    // Relative to full scale 1.0: -6 dB gives about 0.501.
    const float target = std::pow(10.0f, decibels / 20.0f);
    for (float& s : samples) s *= target / peak;
}

namespace {

// One biquad section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;  // normalised by a0
    // The filter's memory of the last two inputs and outputs: samples must go in order, and each
    // new sound needs a fresh section.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, x would fill both places.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting at any sample rate (the broadcast
// meters' filters, derived from their analogue prototypes by the bilinear
// transform, as open loudness meters do).
std::vector<double> KWeighted(const std::vector<float>& in, int rate) {
    const double pi = 3.14159265358979323846;
    // Passes low frequencies at gain 1 and lifts the highest to vh, about 1.58 times.
    Biquad shelf = [&] {
        const double gain = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
        const double k = std::tan(pi * fc / rate);
        const double vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1 + k / q + k * k;
        return Biquad{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                      2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }();
    // The input weights 1, -2, 1 add up to zero, so a constant offset dies away.
    Biquad highPass = [&] {
        const double q = 0.5003270373238773, fc = 38.13547087602444;
        const double k = std::tan(pi * fc / rate);
        const double a0 = 1 + k / q + k * k;
        return Biquad{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }();
    std::vector<double> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = highPass.Process(shelf.Process(in[i]));
    return out;
}

}  // namespace

double Signal::Loudness() const {
    const std::vector<double> k = KWeighted(samples, rate);
    // At 44100 Hz a block is 2205 samples. A shorter sound forms one block, and the minimum of 1
    // keeps the loop advancing. A remainder shorter than a block is not measured.
    const size_t block = std::max<size_t>(1, std::min(k.size(), static_cast<size_t>(rate / 20)));
    std::vector<double> blocks;
    for (size_t at = 0; at + block <= k.size(); at += block) {
        double sum = 0;
        for (size_t i = at; i < at + block; ++i) sum += k[i] * k[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    double mean = 0;
    for (double b : blocks) mean += b;
    // MatchLoudness recognises this infinity and leaves the sound alone.
    if (blocks.empty() || mean <= 0) return -std::numeric_limits<double>::infinity();
    mean /= static_cast<double>(blocks.size());
    // Keeps quiet tails from lowering the result: blocks of 1.0 and 0.01 average 0.505, so the
    // gate is 0.0505 and only the first counts. The loudest block always passes, so n is at least
    // 1.
    const double gate = mean / 10;  // 10 dB below
    double gated = 0;
    size_t n = 0;
    for (double b : blocks) {
        if (b < gate) continue;
        gated += b;
        ++n;
    }
    return -0.691 + 10 * std::log10(gated / static_cast<double>(n));
}

void Signal::MatchLoudness(double lufs, float peakLimitDecibels) {
    const double now = Loudness();
    const float peak = Peak();
    if (!std::isfinite(now) || peak <= 0) return;
    double gain = std::pow(10.0, (lufs - now) / 20);
    // The peak limit wins over the loudness target. Going from -20 to -14 asks for a gain of
    // 1.995, but a peak of 0.8 under a -1 dB limit allows only 1.114.
    gain = std::min(gain, std::pow(10.0, peakLimitDecibels / 20.0) / peak);
    for (float& s : samples) s = static_cast<float>(s * gain);
}

void Signal::FadeEnds(double seconds) {
    // Half the length at most, so the two ramps cannot overlap. An empty signal gives 0 and
    // returns before size() - 1 could wrap.
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * rate + 0.5));
    if (n == 0) return;
    const size_t last = samples.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= g;
        samples[last - i] *= g;
    }
}

// Trims a loop so that its end runs smoothly into its start, looking for a seam within the window
// at each end. Without a usable pair the samples stay as they are.
void Signal::CutToZeroCrossings(double window) {
    // A seam may sit where the wave rises through zero (samples[i - 1] < 0
    // <= samples[i]) or where it is silent (samples[i] == 0).
    auto seam = [&](size_t i) { return samples[i] == 0 || (i > 0 && samples[i - 1] < 0 && samples[i] >= 0); };
    const size_t n = samples.size();
    const size_t reach = std::min(n, static_cast<size_t>(window * rate + 0.5));
    size_t first = n;
    for (size_t i = 0; i < reach; ++i) {
        if (seam(i)) {
            first = i;
            break;
        }
    }
    size_t last = n;
    // Visits n - 1 down to n - reach.
    for (size_t i = n; i-- > n - reach;) {
        if (seam(i)) {
            last = i;
            break;
        }
    }
    if (first == n || last == n || last <= first) return;
    // The sample at last is left out because it begins the next cycle: 0.5, -0.5, 0.5, -0.5, 0.5
    // has seams at 2 and 4 and keeps samples 2 and 3.
    samples = std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                 samples.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace fp::sounds
