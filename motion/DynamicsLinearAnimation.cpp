/*
 * Progress is elapsed time over `duration`: a quarter through, it reports 0.25.
 */
#include "motion/DynamicsLinearAnimation.hpp"

#include "engine/core/Time.hpp"

namespace fp {

float DynamicsLinearAnimation::Advance() {
    return static_cast<float>(Elapsed()) / duration;
}

}  // namespace fp
