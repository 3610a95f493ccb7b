// Sizes its object's Box to the whole screen at the main camera's near
// plane on the first frame: the world size of 100 × 100 screen pixels there,
// scaled up to the screen's pixels. Nothing without a main camera or a Box.
// The size is measured once; a later change of screen size is not followed.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Box;
class Camera;

class TargetObject : public Component {
public:
    // Screen pixels over which the world scale is measured, per axis.
    static inline float xTestDistance = 100;
    static inline float yTestDistance = 100;

    Ref<SceneObject> backgroundObject;  // the scene's background; the sizing does not read it
    Ref<Box> screenBox;                 // this object's box (first frame)
    Vector3 scaleScreenToWorld{};       // world extent of the test distances at the near plane
    Ref<Camera> mainCamera;             // the main camera (first frame)

    void Fields(FieldBinder& f) override;

    // World extent of the test distances at the camera's near plane:
    // ScreenToWorld((x, y)) − ScreenToWorld((0, 0)) at nearClip.
    static Vector3 ScaleScreenToWorld(const Camera& camera);
    // The whole screen's world size from that scale.
    static Vector2 ScreenSize(Vector3 scaleScreenToWorld);

protected:
    void OnStart() override;
};

}  // namespace fp
