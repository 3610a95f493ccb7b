#include "motion/DynamicsLinearAnimation.hpp"

#include "engine/core/Time.hpp"

namespace fp {

float DynamicsLinearAnimation::Advance() {
    return (Time::GameTime() - timeStart) / duration;
}

}  // namespace fp
