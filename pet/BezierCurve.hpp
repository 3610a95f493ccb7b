// Bezier curve functions for the tongue strip and its toolbox. All work in
// single precision, like the strip that uses them. A function given fewer
// points than it needs answers a zero value (an empty list for createCurve)
// rather than reading past the input.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.hpp"

namespace fp {

class BezierCurve {
public:
    BezierCurve() = delete;

    // The quadratic point (1−t)²·P0 + 2t(1−t)·P1 + t²·P2, all three
    // coordinates; needs at least 3 points (only the first three are read).
    static Vector3 bezier2funcX(float t, std::span<const Vector3> points);

    // The x coordinate of the cubic that runs from P3 at uu = 0 to P0 at
    // uu = 1: P0.x·uu³ + 3·P1.x·uu²(1−uu) + 3·P2.x·uu(1−uu)² + P3.x·(1−uu)³.
    // Needs at least 4 points.
    static float bezier3funcX(float uu, std::span<const Vector3> points);

    // The cubic c0(1−t)³ + 3·c1·t(1−t)² + 3·c2·t²(1−t) + c3·t³ over plain
    // values; needs at least 4 values.
    static float bezier0funcX(float t, std::span<const float> values);

    // Samples the quadratic through the first three points at t = 0,
    // curveStep, 2·curveStep, … while t < 1 (t accumulated in single
    // precision; the samples have z = 0), then appends P2 itself with its own
    // z. A step of 1/50 gives 52 points, the last two almost equal.
    // A step that is not positive (or NaN) gives the sample at t = 0 and P2;
    // sampling stops where adding the step no longer moves t, so every step
    // ends.
    static std::vector<Vector3> createCurve(std::span<const Vector3> points, float curveStep);
};

}  // namespace fp
