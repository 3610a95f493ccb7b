#include "motion/DynamicsDecayAnimation.hpp"

#include <cmath>
#include <limits>

#include "engine/core/PortableMath.hpp"
#include "engine/core/Time.hpp"

namespace fp {

float DynamicsDecayAnimation::StartVelocity() const {
    // A drag measured over a zero frame time yields ∞ or NaN; gliding on
    // either would carry NaN into whatever the caller moves.
    return std::isfinite(velocity) ? velocity : 0.0f;
}

void DynamicsDecayAnimation::StartAnimation() {
    stopped = false;
    MarkStart();
    value = 0;
    deceleration = kAnimationDecayDecelerationNormal;
    originalVelocity = StartVelocity();
    dynamicsThreshold = 0.01f;
    ComputeDuration();
    DecayComputeToValue();
}

float DynamicsDecayAnimation::Advance() {
    DecayDdvance();
    return value;
}

void DynamicsDecayAnimation::ComputeDuration() {
    const float k = dynamicsThreshold * kAnimationDecayMinimalVelocityFactor / 1000;
    const float d = 1000 * portable::Log10(deceleration);  // negative for a decay
    const float byVelocity = portable::Log10(std::fabs(k / (StartVelocity() / 1000))) / d;
    // log10(0) / d is +∞ whenever d < 0: the rest test, not a time, ends the decay.
    const float unbounded = portable::Log10(0.0f) / d;
    float result = std::fmax(byVelocity, unbounded);
    result = std::fmax(result, unbounded);
    result = std::fmax(result, unbounded);
    if (std::isnan(result) || result < 0) {
        result = 0;
    }
    duration = result;
}

void DynamicsDecayAnimation::DecayComputeToValue() {
    float x = 0;
    float v = StartVelocity();
    DecayPosition(x, v, duration, deceleration);
    to = x;
}

void DynamicsDecayAnimation::DecayPosition(float& x, float& v, float dt, float decel) {
    const float kv = std::pow(decel, dt * 1000);
    const float u = v / 1000;  // units per millisecond
    v = kv * u * 1000;
    x = x + u * ((1 - kv) * decel / (1 - decel));
}

bool DynamicsDecayAnimation::DecayIsDone() {
    if (std::fabs(originalVelocity) < dynamicsThreshold * kAnimationDecayMinimalVelocityFactor ||
        std::fabs(value - to) <= 1) {
        stopped = true;
        return true;
    }
    return false;
}

bool DynamicsDecayAnimation::DecayDdvance() {
    if (DecayIsDone()) {
        value = to;
    } else {
        DecayPosition(value, originalVelocity, Time::FrameTime(), deceleration);
    }
    return true;
}

}  // namespace fp
