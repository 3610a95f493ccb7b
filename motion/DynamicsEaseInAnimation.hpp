// An ease curve from (0, 0) to (1, 1).
// Starts slowly and ends at full speed.
// Its points are built from `friction` on every start, so the caller sets
// no points; with the default friction 500 the inner control points are
// (0.42, 0) and (0.58, 1) for the ends that ease.
#pragma once

#include "motion/DynamicsBezierAnimation.hpp"

namespace fp {

class DynamicsEaseInAnimation : public DynamicsBezierAnimation {
public:
    float friction =
        500;  // easing strength: an eased end's control point lies 0.92 − friction / 1000 (x) from that end

    void StartAnimation() override;
};

}  // namespace fp
