// A state paired with a clip, for content that names the clip of a state
// directly. The pet's own clips are found by name (StateController).
#pragma once

#include <memory>

#include "engine/anim/Clip.hpp"
#include "pet/States.hpp"

namespace fp {

struct StateAnimation {
    States state = States::Form0Idle;
    std::shared_ptr<const Clip> animation;
};

}  // namespace fp
