// A curve shaped by a chain of cubic Bezier segments through `points`
// (in increasing x), read as y for x = elapsed time / duration.
//
// Segment i runs from points[i] to points[i + 1]; its inner control points
// are the last control point of points[i] and the first of points[i + 1]
// (a point without control points stands in for its own).
#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "motion/DynamicsBaseAnimation.hpp"
#include "motion/DynamicsBezierPoint.hpp"

namespace fp {

class DynamicsBezierAnimation : public DynamicsBaseAnimation {
public:
    std::vector<DynamicsBezierPoint> points;  // increasing x, from 0 to 1

    void StartAnimation() override;
    // current((now − timeStart) / duration).
    float Advance() override;

    // (1 − t)³·p0 + 3(1 − t)²t·p1 + 3(1 − t)t²·p2 + t³·p3.
    static float Bezier_(float t, float p0, float p1, float p2, float p3);
    // Bezier_ on x and on y; the result has no control points.
    static DynamicsBezierPoint Bezier(float t, const DynamicsBezierPoint& p0, Vector2 p1, Vector2 p2,
                                      const DynamicsBezierPoint& p3);
    // The segment from a to b at parameter t.
    static DynamicsBezierPoint B2(float t, const DynamicsBezierPoint& a, const DynamicsBezierPoint& b);

    // y of the curve at x = xTarget, found by bisection on the first segment
    // whose x range holds xTarget (within 0.0001 in x, at most 100 halvings).
    // Outside every segment: 0 when the last point's y is 0, else 1.
    float yForX(float xTarget) const;
    // 1 with fewer than two points; 0 below t = 0.001, 1 above 0.999;
    // otherwise yForX(t).
    float current(float t) const;
};

}  // namespace fp
