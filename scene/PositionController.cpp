/*
 * Adds a tap listener on start which moves the object to one fixed screen point, without reading
 * where the finger was.
 */
#include "scene/PositionController.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Screen.hpp"
#include "engine/services/EngineServices.hpp"

namespace fp {

void PositionController::Fields(FieldBinder& f) {
    f("ScreenDepth", ScreenDepth);
}

void PositionController::OnStart() {
    EngineServices* services = EngineServices::Of(GetWorld());
    // Without engine services no listener is added, so taps do nothing.
    if (!services) return;
    services->GetInput().AddTapListener(*this, [this](const Finger&) { OnFingerTap(); });
}

void PositionController::OnFingerTap() {
    const float h = static_cast<float>(Screen::Height());
    // Both axes scale with the height alone: for h = 960 the point is (540, 960), whatever the
    // width.
    const Vector2 point{1080 * h / 1920, 1920 * h / 1920};
    Log::Info("({:.1f}, {:.1f})", point.x, point.y);
    Owner().SetWorldPosition(ScreenDepth.Convert(point));
}

}  // namespace fp
