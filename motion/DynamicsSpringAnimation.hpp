// A curve from 0 to 1 that overshoots and settles around 1 in a damped
// oscillation, optionally after a short dip below 0 (anticipation).
// With the construction values it is 1 − (1 − t)·40^(−t)·cos(15t).
//
// StartAnimation replaces `frequency` and `friction` by their derived
// values, so a spring started again derives from those (15 becomes 1,
// 400 becomes 20⁴): set them afresh, or use a new spring, for each run.
#pragma once

#include "motion/DynamicsBaseAnimation.hpp"

namespace fp {

class DynamicsSpringAnimation : public DynamicsBaseAnimation {
public:
    float anticipationSize = 0;      // length of the dip, thousandths of the curve's time
    float anticipationStrength = 0;  // depth of the dip (÷100 in the envelope)
    float decal = 0;                 // max(0, s), derived at start; not read by the curve
    float s = 0;                     // anticipationSize / 1000, derived at start
    float frequency = 300;           // oscillation speed; at start := max(1, frequency / 20), rad per unit t
    float friction = 200;            // damping; at start := 20^(friction / 100)

    void StartAnimation() override;
    // current((now − timeStart) / duration), not clamped.
    float Advance() override;

    // The anticipation envelope.
    float A1(float y) const;
    // The damped rebound envelope: (1 − y)·(friction / 10)^(−y).
    float A2(float y) const;
    // The curve's value at t (0 at the start, 1 at the end).
    float current(float t) const;
};

}  // namespace fp
