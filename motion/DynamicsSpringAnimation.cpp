/*
 * Turns the elapsed share of `duration` into a damped cosine, with an optional dip before it.
 * StartAnimation has to run first, because `current` and its two envelopes read the derived `s`,
 * `frequency` and `friction`.
 */
#include "motion/DynamicsSpringAnimation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/PortableMath.hpp"
#include "engine/core/Time.hpp"

namespace fp {

void DynamicsSpringAnimation::StartAnimation() {
    stopped = false;
    MarkStart();
    frequency = std::max(1.0f, frequency / 20);
    friction = std::pow(20.0f, friction / 100);
    s = anticipationSize / 1000;
    decal = std::max(0.0f, s);
}

float DynamicsSpringAnimation::Advance() {
    return current(static_cast<float>(Elapsed()) / duration);
}

float DynamicsSpringAnimation::A1(float y) const {
    // Reached only for t < s, so with s = 0 and t from 0 up the 0 / 0 below never arises.
    const float x0 = s / (1 - s);
    const float one = x0 / x0;  // 1 whenever there is an anticipation phase
    return one + anticipationStrength * (((0.8f - one) / x0) * y) / 100;
}

float DynamicsSpringAnimation::A2(float y) const {
    return (1 - y) * std::pow(friction / 10, -y);
}

float DynamicsSpringAnimation::current(float t) const {
    const float x0 = s / (1 - s);
    const float ft = t / (1 - s) - x0;
    if (t < s) {
        // A1(0) is 1, so b is 0; a makes the cosine at t = 0 equal 1 / A1(−x0), which cancels the
        // envelope. The dip thus starts and ends at 0, where the rebound takes over.
        const float b = portable::Acos(1 / A1(x0 - x0));
        const float a = (portable::Acos(1 / A1(0 / (1 - s) - x0)) - b) / (-(frequency * s));
        return 1 - A1(ft) * std::cos(b + a * (frequency * (t - s)));
    }
    return 1 - A2(ft) * std::cos(frequency * (t - s));
}

}  // namespace fp
