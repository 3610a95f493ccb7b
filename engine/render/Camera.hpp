// The scene's orthographic camera. It looks along +z from its object's world
// position and shows 2 × orthographicSize world units of height over the
// whole screen (the width follows the screen's aspect). Screen points are
// pixels with the origin at the bottom-left corner.
//
// Main camera: the effective Camera of a World whose object is tagged
// "MainCamera", else the first effective one; nullptr when there is none.
// Main(world) looks in the World given; Main() in World::Current().
#pragma once

#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace fp {

class Camera : public Component {
public:
    static constexpr const char* kMainTag = "MainCamera";

    float orthographicSize = 5;  // half the view height, world units (a size ≤ 0 counts as 5)
    float nearClip = 0.3f;       // world units in front of the camera
    float farClip = 1000;        // world units in front of the camera
    Color backgroundColor{0, 0, 0, 1};

    void Fields(FieldBinder& f) override;

    static Camera* Main();
    // The main camera of the given World.
    static Camera* Main(const World& world);

    // Where the ray through the screen point meets the plane z = planeZ;
    // none when it does not: the plane lies behind the camera (planeZ below
    // the camera's z). The view direction is +z, so no ray runs parallel.
    std::optional<Vector3> ScreenToWorldOnPlane(Vector2 screenPixels, float planeZ) const;
    // The point `distance` world units in front of the camera under the
    // screen point (the near plane is at distance nearClip).
    Vector3 ScreenToWorld(Vector2 screenPixels, float distance) const;
    // The screen point in pixels over the world point (its z is not used:
    // the view is orthographic).
    Vector2 WorldToScreen(Vector3 world) const;
    // World x, y ↦ screen pixels, as a map.
    Affine2 WorldToScreenMap() const;
    // The world extent of the whole screen.
    Vector2 ViewSize() const;
    Vector3 Position() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float HalfHeight() const;
};

}  // namespace fp
