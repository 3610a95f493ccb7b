/*
 * Converts vectors and colours to and from JSON through the to_json/from_json pairs that
 * nlohmann's get and assignment find by argument type. Writing gives arrays; reading takes arrays
 * or keyed objects through At, and colours also as hex text.
 */
#include "engine/assets/JsonTypes.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace fp {

namespace {
// A missing element takes the fallback, but one that is present with the wrong type throws, as
// does a scalar j.
float At(const nlohmann::json& j, size_t i, const char* key, float fallback) {
    if (j.is_array()) return i < j.size() ? j[i].get<float>() : fallback;
    if (j.is_object()) return j.contains(key) ? j[key].get<float>() : fallback;
    throw std::invalid_argument("expected an array or an object");
}
}  // namespace

void to_json(nlohmann::json& j, const Vector2& v) {
    j = nlohmann::json::array({v.x, v.y});
}
void from_json(const nlohmann::json& j, Vector2& v) {
    v = {At(j, 0, "x", 0), At(j, 1, "y", 0)};
}
void to_json(nlohmann::json& j, const Vector3& v) {
    j = nlohmann::json::array({v.x, v.y, v.z});
}
void from_json(const nlohmann::json& j, Vector3& v) {
    v = {At(j, 0, "x", 0), At(j, 1, "y", 0), At(j, 2, "z", 0)};
}
void to_json(nlohmann::json& j, const Color& c) {
    j = nlohmann::json::array({c.r, c.g, c.b, c.a});
}
void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            throw std::invalid_argument("colour text must be #rrggbb or #rrggbbaa");
        }
        // "#ff8000" gives 1, 128/255 (about 0.502), 0 and alpha 1.
        auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        c = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    // Missing channels read as 1, so [0, 0] becomes (0, 0, 1, 1).
    c = {At(j, 0, "r", 1), At(j, 1, "g", 1), At(j, 2, "b", 1), At(j, 3, "a", 1)};
}

}  // namespace fp
