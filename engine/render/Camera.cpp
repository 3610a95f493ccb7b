#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Screen.hpp"

namespace fp {

namespace {
// Effective cameras in the order they became effective. Main thread only.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

void Camera::Fields(FieldBinder& f) {
    f("orthographicSize", orthographicSize);
    f("nearClip", nearClip);
    f("farClip", farClip);
    f("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
    Cameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

Camera* Camera::Main() {
    const World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (&c->GetWorld() != &world || !c->IsEffective()) continue;
        if (c->Owner().tag == kMainTag) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::HalfHeight() const {
    return std::isfinite(orthographicSize) && orthographicSize > 0 ? orthographicSize : 5.0f;
}

Vector3 Camera::Position() const {
    return Owner().WorldPosition();
}

Vector2 Camera::ViewSize() const {
    const Vector2 screen = Screen::Size();
    const float h = 2 * HalfHeight();
    return {h * screen.x / screen.y, h};
}

Affine2 Camera::WorldToScreenMap() const {
    const Vector2 screen = Screen::Size();
    const float pixelsPerUnit = screen.y / (2 * HalfHeight());
    const Vector3 c = Position();
    return {{screen.x / 2 - c.x * pixelsPerUnit, screen.y / 2 - c.y * pixelsPerUnit},
            {pixelsPerUnit, pixelsPerUnit}};
}

Vector2 Camera::WorldToScreen(Vector3 world) const {
    return WorldToScreenMap().Apply(world.XY());
}

Vector3 Camera::ScreenToWorld(Vector2 screenPixels, float distance) const {
    const Vector2 screen = Screen::Size();
    const float unitsPerPixel = 2 * HalfHeight() / screen.y;
    const Vector3 c = Position();
    return {c.x + (screenPixels.x - screen.x / 2) * unitsPerPixel,
            c.y + (screenPixels.y - screen.y / 2) * unitsPerPixel, c.z + distance};
}

std::optional<Vector3> Camera::ScreenToWorldOnPlane(Vector2 screenPixels, float planeZ) const {
    // The ray starts at the camera and runs along the view direction (0, 0, 1),
    // so it is never parallel to a plane of constant z: it meets every such
    // plane in front of the camera and none behind it.
    const Vector3 origin = ScreenToWorld(screenPixels, 0);
    const float t = planeZ - origin.z;
    if (!(t >= 0)) return std::nullopt;  // behind the camera, or not a number
    return Vector3{origin.x, origin.y, planeZ};
}

}  // namespace fp
