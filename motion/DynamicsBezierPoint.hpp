// A point of a piecewise cubic Bezier curve with its control points.
// A segment from point a to point b bends towards a's last and b's first
// control point.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace fp {

struct DynamicsBezierPoint {
    float x = 0;
    float y = 0;
    std::vector<Vector2> cp;  // control points; a point without any acts as its own
};

}  // namespace fp
