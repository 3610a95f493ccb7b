/*
 * Measures a line at a whole pixel size near the one asked for and scales the extent back.
 */
#include "engine/sdl/TtfTextMeasurer.hpp"

#include <cmath>

#include "engine/sdl/FontSet.hpp"

namespace fp {

Vector2 TtfTextMeasurer::MeasureLine(const TextStyle& style, std::string_view utf8) const {
    const float size = std::isfinite(style.fontSize) && style.fontSize > 0 ? style.fontSize : 0;
    // A NaN, infinite, zero or negative size ends here with an empty extent.
    if (size <= 0) return {};
    // 0.3 rounds to 0, so the floor of 1 also keeps the division below from dividing by zero.
    const int pixels = std::max(1, static_cast<int>(std::lround(size)));
    auto key = std::make_tuple(pixels, style.bold, style.italic, std::string(utf8));
    if (auto it = remembered_.find(key); it != remembered_.end()) return it->second;
    Vector2 measured = fonts_->Measure(pixels, style.bold, style.italic, std::get<3>(key).c_str());
    // Back from the whole-pixel size to the size asked for.
    measured = measured * (size / static_cast<float>(pixels));
    if (remembered_.size() >= kMaxRemembered) remembered_.clear();
    remembered_.emplace(std::move(key), measured);
    return measured;
}

}  // namespace fp
