// JSON forms of the engine's value types, as templates write them:
// vectors as [x, y] / [x, y, z] (or {"x":..}), colours as [r, g, b, a] in 0..1
// (or "#rrggbb" / "#rrggbbaa").
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.hpp"

namespace fp {

void to_json(nlohmann::json& j, const Vector2& v);
void from_json(const nlohmann::json& j, Vector2& v);
void to_json(nlohmann::json& j, const Vector3& v);
void from_json(const nlohmann::json& j, Vector3& v);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

}  // namespace fp
