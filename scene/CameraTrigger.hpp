// Sizes its object's Box to the whole screen at the main camera's near
// plane on the first frame, as TargetObject does, keeping nothing. The box
// is its reason to be: one is added at creation when the object has none.
// Nothing without a main camera.
#pragma once

#include "engine/core/Component.hpp"

namespace fp {

class CameraTrigger : public Component {
protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace fp
