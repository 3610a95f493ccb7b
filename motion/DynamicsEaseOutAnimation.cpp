/*
 * Rebuilds both points from `friction` before the base class starts; the first handle coincides
 * with its end, so only arrival eases.
 */
#include "motion/DynamicsEaseOutAnimation.hpp"

namespace fp {

void DynamicsEaseOutAnimation::StartAnimation() {
    points = {
        DynamicsBezierPoint{0, 0, {Vector2{0, 0}}},
        DynamicsBezierPoint{1, 1, {Vector2{0.08f + friction / 1000, 1}}},
    };
    DynamicsBezierAnimation::StartAnimation();
}

}  // namespace fp
