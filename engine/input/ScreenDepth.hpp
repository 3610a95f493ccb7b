// How a screen point becomes a world point, as gestures and the game's
// virtual-screen conversion need it:
//   PlaneIntercept:  where the camera's ray through the point meets the
//                    plane z = depth (the default, with depth 0);
//   CameraDistance:  the point `depth` world units in front of the camera.
// The camera is the linked one, else the main camera. A template writes it
// as  "ScreenDepth": { "mode": "PlaneIntercept", "depth": 0 }.
#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Camera;

struct ScreenDepth {
    enum class Mode { PlaneIntercept, CameraDistance };

    Mode mode = Mode::PlaneIntercept;
    float depth = 0;
    Ref<Camera> camera;  // unset: Camera::Main()

    // None without a camera or when the ray misses the plane.
    std::optional<Vector3> TryConvert(Vector2 screenPixels) const;
    // The world origin when there is no point.
    Vector3 Convert(Vector2 screenPixels) const;
    // Convert(to) − Convert(from); zero when either has no point.
    Vector3 ConvertDelta(Vector2 from, Vector2 to) const;
};

void to_json(nlohmann::json& j, const ScreenDepth& d);
void from_json(const nlohmann::json& j, ScreenDepth& d);

}  // namespace fp
