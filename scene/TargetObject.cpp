/*
 * Measures the world size of a small patch of screen at the near plane and scales it up to the
 * whole screen for its Box.
 */
#include "scene/TargetObject.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/render/Box.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"

namespace fp {

void TargetObject::Fields(FieldBinder& f) {
    f("backgroundObject", backgroundObject);
}

Vector3 TargetObject::ScaleScreenToWorld(const Camera& camera) {
    // Taking the difference of two points cancels the camera's position and leaves an extent.
    return camera.ScreenToWorld({xTestDistance, yTestDistance}, camera.nearClip) -
           camera.ScreenToWorld({0, 0}, camera.nearClip);
}

Vector2 TargetObject::ScreenSize(Vector3 s) {
    const Vector2 screen = Screen::Size();
    // A scale of 0.5 per 100 pixels on a screen 1080 pixels wide gives 5.4 world units.
    return {s.x * screen.x / xTestDistance, s.y * screen.y / yTestDistance};
}

void TargetObject::OnStart() {
    screenBox.Set(Owner().GetComponent<Box>());
    mainCamera.Set(Camera::Main(GetWorld()));
    const Camera* camera = mainCamera.Get();
    if (!camera) return;
    scaleScreenToWorld = ScaleScreenToWorld(*camera);
    if (Box* box = screenBox.Get()) box->size = ScreenSize(scaleScreenToWorld);
}

}  // namespace fp
