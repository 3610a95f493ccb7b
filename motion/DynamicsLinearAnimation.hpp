// A straight curve: (now − timeStart) / duration, not clamped.
#pragma once

#include "motion/DynamicsBaseAnimation.hpp"

namespace fp {

class DynamicsLinearAnimation : public DynamicsBaseAnimation {
public:
    float Advance() override;
};

}  // namespace fp
