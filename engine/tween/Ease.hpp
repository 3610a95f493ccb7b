// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1).
// The whole game uses one default, ease-out quad (Tweens::defaultEase),
// unless a tween sets its own.
#pragma once

#include <cstdint>

namespace fp {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,  // overshoots past 1, then settles
};

float Evaluate(Ease ease, float t);

}  // namespace fp
