// A velocity that shrinks by `deceleration` every millisecond, reported as
// the distance travelled since the start (in the caller's units; the camera
// uses screen points).
//
//   auto glide = std::make_shared<DynamicsDecayAnimation>();
//   glide->velocity = lastDragVelocity;            // units per second
//   glide->Animate(host, [](float t, bool, bool) { /* t: distance so far */ });
//
// The curve has no fixed length: each frame it moves one closed-form step
// over that frame's time and calls back (value, false, false); on the first
// frame whose rest test succeeds (speed below 0.08 units per second, or at
// most one unit short of `to`) it reports exactly `to` with interrupted =
// true and ends. No final (1, false, true) call follows. A velocity that is
// not a finite number is taken as 0: the curve then rests at once on 0.
#pragma once

#include "motion/DynamicsBaseAnimation.hpp"

namespace fp {

class DynamicsDecayAnimation : public DynamicsBaseAnimation {
public:
    static constexpr float kAnimationDecayMinimalVelocityFactor = 8;  // on dynamicsThreshold
    static constexpr float kAnimationDecayDecelerationNormal = 0.998f;
    static constexpr float kAnimationDecayDecelerationFast = 0.99f;

    float velocity = 0;           // initial velocity, units per second; set before Animate
    float deceleration = 0;       // factor the velocity shrinks by per millisecond
    float originalVelocity = 0;   // running velocity, units per second
    float startTimeInterval = 0;  // kept by name; nothing reads it
    float dynamicsThreshold = 0;  // rest threshold base, units per second (×8 in the rest test)
    float from = 0;               // kept by name; nothing reads it
    float to = 0;                 // value at which the decay comes to rest, units
    float value = 0;              // distance travelled since the start, units

    void StartAnimation() override;
    // One decay step (DecayDdvance), then `value`.
    float Advance() override;

    // duration := +∞: the leg runs until the rest test ends it.
    void ComputeDuration();
    // to := distance after `duration` from 0 at `velocity`.
    void DecayComputeToValue();
    // Advances x (units) and v (units per second) by dt seconds of a decay
    // that multiplies the velocity by `deceleration` every millisecond.
    static void DecayPosition(float& x, float& v, float dt, float deceleration);
    // The rest test; sets `stopped` when it succeeds.
    bool DecayIsDone();
    // At rest: value := to; otherwise one step over this frame's time.
    // Answers true either way.
    // spelled so on purpose: a kept name, not to be corrected (see CONTRIBUTING.md)
    bool DecayDdvance();

private:
    float StartVelocity() const;
};

}  // namespace fp
