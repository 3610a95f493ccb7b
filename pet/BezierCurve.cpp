/*
 * Evaluates quadratic and cubic Bezier polynomials directly from their weights, without state.
 * createCurve is built on bezier2funcX and turns three points into a polyline, while the cubic
 * functions stand alone.
 */
#include "pet/BezierCurve.hpp"

namespace fp {

Vector3 BezierCurve::bezier2funcX(float t, std::span<const Vector3> points) {
    if (points.size() < 3) return {};
    const float u = 1 - t;
    return points[0] * (u * u) + points[1] * (2 * t * u) + points[2] * (t * t);
}

float BezierCurve::bezier3funcX(float uu, std::span<const Vector3> points) {
    if (points.size() < 4) return 0;
    const float vv = 1 - uu;
    return points[0].x * uu * uu * uu + 3 * points[1].x * uu * uu * vv + 3 * points[2].x * uu * vv * vv +
           points[3].x * vv * vv * vv;
}

float BezierCurve::bezier0funcX(float t, std::span<const float> values) {
    if (values.size() < 4) return 0;
    // Runs from values[0] to values[3], the opposite direction to bezier3funcX: {0, 0, 1, 1} at t
    // = 0.5 gives 0.375 + 0.125 = 0.5.
    const float u = 1 - t;
    return values[0] * u * u * u + 3 * values[1] * t * u * u + 3 * values[2] * t * t * u +
           values[3] * t * t * t;
}

std::vector<Vector3> BezierCurve::createCurve(std::span<const Vector3> points, float curveStep) {
    std::vector<Vector3> curve;
    if (points.size() < 3) return curve;
    const Vector3 p[3] = {points[0], points[1], points[2]};
    float t = 0;
    while (true) {
        const Vector3 s = bezier2funcX(t, p);
        curve.push_back({s.x, s.y, 0});
        // With a step of 0.5 the loop samples t = 0 and 0.5 and leaves at 1, so the list has three
        // points.
        const float next = t + curveStep;
        // A step too small to move t (or not positive) would never reach 1.
        if (!(next > t)) break;
        t = next;
        if (!(t < 1)) break;
    }
    // Appended without evaluation, so rounding in t cannot leave the curve short of its end.
    curve.push_back(p[2]);
    return curve;
}

}  // namespace fp
