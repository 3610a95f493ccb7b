/*
 * Rebuilds both Bezier points from `friction` before the base class starts, so a changed strength
 * counts from the next start.
 */
#include "motion/DynamicsEaseInOutAnimation.hpp"

namespace fp {

void DynamicsEaseInOutAnimation::StartAnimation() {
    points = {
        DynamicsBezierPoint{0, 0, {Vector2{0.92f - friction / 1000, 0}}},
        DynamicsBezierPoint{1, 1, {Vector2{0.08f + friction / 1000, 1}}},
    };
    DynamicsBezierAnimation::StartAnimation();
}

}  // namespace fp
