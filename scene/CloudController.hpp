// A cloud drifting back and forth for ever between where it starts and its
// target node: each leg is a lerp whose factor grows by frame time × speed
// per frame (the default 0.02 makes a leg 50 s), ending when the cloud is
// within 0.01 world units of the leg's end in x. Without a target node the
// cloud stays still. Positions are world positions, read on the first frame.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class CloudController : public Component {
public:
    Ref<SceneObject> targetNode;  // where the away leg ends
    Vector3 targetPosition{};     // targetNode's world position on the first frame
    Vector3 originPosition{};     // the cloud's world position on the first frame
    bool awayFrom = true;         // on the leg origin → target
    float duration = 0;           // lerp factor of the current leg, 0..1 (held there)
    float speed = 0.02f;          // lerp factor gained per second

    void Fields(FieldBinder& f) override;

protected:
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace fp
