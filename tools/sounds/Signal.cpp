#include "tools/sounds/Signal.hpp"

#include <algorithm>
#include <cmath>

namespace fp::sounds {

Signal::Signal(double seconds, int r)
    : samples(static_cast<size_t>(std::max(0.0, seconds) * r + 0.5), 0.0f), rate(r) {}

size_t Signal::At(double seconds) const {
    const double i = std::max(0.0, seconds) * rate;
    return std::min(samples.size(), static_cast<size_t>(i + 0.5));
}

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
    if (peak <= 0) return;
    const float target = std::pow(10.0f, decibels / 20.0f);
    for (float& s : samples) s *= target / peak;
}

void Signal::FadeEnds(double seconds) {
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * rate + 0.5));
    if (n == 0) return;
    const size_t last = samples.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= g;
        samples[last - i] *= g;
    }
}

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
    for (size_t i = n; i-- > n - reach;) {
        if (seam(i)) {
            last = i;
            break;
        }
    }
    if (first == n || last == n || last <= first) return;
    samples = std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                 samples.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace fp::sounds
