/*
 * Turns screen points into world points through the linked or the main camera, with Convert and
 * ConvertDelta built on TryConvert, and keeps mode and depth as JSON.
 */
#include "engine/input/ScreenDepth.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/render/Camera.hpp"

namespace fp {

std::optional<Vector3> ScreenDepth::TryConvert(Vector2 screenPixels) const {
    const Camera* c = camera.Get();
    if (!c) c = Camera::Main();
    if (!c) return std::nullopt;
    if (mode == Mode::CameraDistance) return c->ScreenToWorld(screenPixels, depth);
    return c->ScreenToWorldOnPlane(screenPixels, depth);
}

Vector3 ScreenDepth::Convert(Vector2 screenPixels) const {
    // Zero can also be a real result; a caller that must tell the two apart needs TryConvert.
    return TryConvert(screenPixels).value_or(Vector3{});
}

Vector3 ScreenDepth::ConvertDelta(Vector2 from, Vector2 to) const {
    const auto a = TryConvert(from);
    const auto b = TryConvert(to);
    if (!a || !b) return {};
    return *b - *a;
}

void to_json(nlohmann::json& j, const ScreenDepth& d) {
    j = {{"mode", d.mode == ScreenDepth::Mode::CameraDistance ? "CameraDistance" : "PlaneIntercept"},
         {"depth", d.depth}};
}

void from_json(const nlohmann::json& j, ScreenDepth& d) {
    ScreenDepth out;
    // A missing mode means PlaneIntercept; another spelling throws before d is changed.
    const std::string mode = j.value("mode", std::string("PlaneIntercept"));
    if (mode == "CameraDistance") {
        out.mode = ScreenDepth::Mode::CameraDistance;
    } else if (mode != "PlaneIntercept") {
        throw std::invalid_argument("ScreenDepth mode is PlaneIntercept or CameraDistance");
    }
    out.depth = j.value("depth", 0.0f);
    // The JSON holds no camera, so d's own link is carried over; otherwise the assignment below
    // would clear it.
    out.camera = d.camera;
    d = out;
}

}  // namespace fp
