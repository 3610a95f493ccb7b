/*
 * Gives its object a Box at creation, then sizes it on start with TargetObject's static helpers,
 * so both classes measure the screen in the same way.
 */
#include "scene/CameraTrigger.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/Box.hpp"
#include "engine/render/Camera.hpp"
#include "scene/TargetObject.hpp"

namespace fp {

void CameraTrigger::OnCreate() {
    if (!Owner().GetComponent<Box>()) Owner().AddComponent<Box>();
}

void CameraTrigger::OnStart() {
    const Camera* camera = Camera::Main(GetWorld());
    Box* box = Owner().GetComponent<Box>();
    if (!camera || !box) return;
    box->size = TargetObject::ScreenSize(TargetObject::ScaleScreenToWorld(*camera));
}

}  // namespace fp
