/*
 * Derives the factor afresh from the bound fields and the current Screen on each call, so a resize
 * needs no notification. Divisors taken from the fields pass through PositiveOr1, which keeps a
 * zero or NaN out of the divisions.
 */
#include "engine/ui/UiScaler.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/render/Screen.hpp"

namespace fp {

// The first pair doubles as the library's fallback for an unknown name.
NLOHMANN_JSON_SERIALIZE_ENUM(ScaleMode, {{ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                                         {ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                         {ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"}})

namespace {
float PositiveOr1(float v) {
    return std::isfinite(v) && v > 0 ? v : 1.0f;
}
}  // namespace

void UiScaler::Fields(FieldBinder& f) {
    f("scaleMode", scaleMode);
    f("referenceResolution", referenceResolution);
    f("match", match);
    f("scaleFactor", scaleFactor);
    f("physicalUnitsPerInch", physicalUnitsPerInch);
    f("fallbackScreenDpi", fallbackScreenDpi);
}

float UiScaler::ScaleFactor() const {
    switch (scaleMode) {
        case ScaleMode::ScaleWithScreenSize: {
            const Vector2 screen = Screen::Size();
            // std::clamp would let NaN through, hence the test before it.
            const float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
            const float w = screen.x / PositiveOr1(referenceResolution.x);
            const float h = screen.y / PositiveOr1(referenceResolution.y);
            if (m == 0) return w;
            if (m == 1) return h;
            // With match 0.5, 2160x960 against 1080x1920 gives 2^0.5 × 0.5^0.5 = 1, where a plain
            // average gives 1.25.
            return std::pow(w, 1 - m) * std::pow(h, m);
        }
        case ScaleMode::ConstantPixelSize:
            return PositiveOr1(scaleFactor);
        case ScaleMode::ConstantPhysicalSize: {
            const float dpi = Screen::Dpi() > 0 ? Screen::Dpi() : PositiveOr1(fallbackScreenDpi);
            return dpi / PositiveOr1(physicalUnitsPerInch);
        }
    }
    // Reached only when scaleMode holds no named value.
    return 1;
}

}  // namespace fp
