/*
 * Moves a cloud between two world points captured on start, placing it each frame from a growing
 * factor and swapping ends when a leg is done.
 */
#include "scene/CloudController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/World.hpp"

namespace fp {

namespace {
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    // The last step can carry the factor past 1; held at 1, it puts the cloud on the leg's end and
    // the arrival test passes.
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
}  // namespace

void CloudController::Fields(FieldBinder& f) {
    f("targetNode", targetNode);
    f("awayFrom", awayFrom);
    f("duration", duration);
    f("speed", speed);
}

void CloudController::OnStart() {
    const SceneObject* target = targetNode.Get();
    if (!target) return;
    originPosition = Owner().WorldPosition();
    targetPosition = target->WorldPosition();
}

void CloudController::OnUpdate() {
    if (!targetNode.Get()) return;
    const Vector3 end = awayFrom ? targetPosition : originPosition;
    const Vector3 position = awayFrom ? Lerp(originPosition, targetPosition, duration)
                                      : Lerp(targetPosition, originPosition, duration);
    Owner().SetWorldPosition(position);
    // Only x decides arrival: for points 10 units apart in x, the leg ends once the factor passes
    // 0.999.
    if (std::fabs(position.x - end.x) < 0.01f) {
        duration = 0;
        awayFrom = !awayFrom;
    } else {
        duration += GetWorld().FrameTime() * speed;
    }
}

}  // namespace fp
