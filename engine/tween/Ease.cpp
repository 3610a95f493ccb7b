/*
 * Turns linear progress into eased progress with one closed formula per curve. It holds no state,
 * so the same input gives the same result in whatever order it is called.
 */
#include "engine/tween/Ease.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp {

float Evaluate(Ease ease, float t) {
    // NaN needs its own test because clamp would let it through, and it would then reach the
    // tweened value.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * pi)) / 2;
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1;
            // At t = 0, u is -1 and the result is 0; near t = 0.58 it peaks at about 1.1.
            return 1 + u * u * ((s + 1) * u + s);
        }
    }
    return t;
}

}  // namespace fp
