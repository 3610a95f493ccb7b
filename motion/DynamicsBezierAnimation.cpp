/*
 * Turns elapsed time into an eased value: Advance passes the elapsed fraction to current, which
 * settles both ends itself and leaves the middle to yForX. That finds the segment parameter whose
 * x matches the fraction and returns the y there.
 */
#include "motion/DynamicsBezierAnimation.hpp"

#include <cmath>
#include <cstddef>

#include "engine/core/Time.hpp"

namespace fp {

namespace {
Vector2 LastControl(const DynamicsBezierPoint& p) {
    return p.cp.empty() ? Vector2{p.x, p.y} : p.cp.back();
}
Vector2 FirstControl(const DynamicsBezierPoint& p) {
    return p.cp.empty() ? Vector2{p.x, p.y} : p.cp.front();
}
}  // namespace

void DynamicsBezierAnimation::StartAnimation() {
    DynamicsBaseAnimation::StartAnimation();
}

float DynamicsBezierAnimation::Advance() {
    // Not clamped here, unlike the base version: current answers 1 for any fraction past the end.
    return current(static_cast<float>(Elapsed()) / duration);
}

float DynamicsBezierAnimation::Bezier_(float t, float p0, float p1, float p2, float p3) {
    const float u = 1 - t;
    return std::pow(u, 3.0f) * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + std::pow(t, 3.0f) * p3;
}

DynamicsBezierPoint DynamicsBezierAnimation::Bezier(float t, const DynamicsBezierPoint& p0, Vector2 p1,
                                                    Vector2 p2, const DynamicsBezierPoint& p3) {
    return DynamicsBezierPoint{Bezier_(t, p0.x, p1.x, p2.x, p3.x), Bezier_(t, p0.y, p1.y, p2.y, p3.y), {}};
}

DynamicsBezierPoint DynamicsBezierAnimation::B2(float t, const DynamicsBezierPoint& a,
                                                const DynamicsBezierPoint& b) {
    // With no control points on either side, x and y follow the same blend t²(3 − 2t), so the
    // segment is a straight line.
    return Bezier(t, a, LastControl(a), FirstControl(b), b);
}

float DynamicsBezierAnimation::yForX(float xTarget) const {
    if (points.empty()) {
        return 1;
    }
    const float lastY = points.back().y;
    // The ends of a segment are its points themselves (B2 at 0 and at 1).
    const DynamicsBezierPoint* a = nullptr;
    const DynamicsBezierPoint* b = nullptr;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Both ends are inclusive, so an xTarget on a shared point takes the earlier segment.
        if (points[i].x <= xTarget && xTarget <= points[i + 1].x) {
            a = &points[i];
            b = &points[i + 1];
            break;
        }
    }
    if (!a) {
        return lastY == 0 ? 0.0f : 1.0f;
    }
    float p = 0.5f;
    float lower = 0;
    float upper = 1;
    int iterations = 0;
    float x = B2(p, *a, *b).x;
    // Halving relies on x growing with p. On a straight segment from 0 to 1 with xTarget 0.25, p =
    // 0.5 gives x = 0.5, p = 0.25 gives 0.156, then p = 0.375 gives 0.316.
    for (;;) {
        if (iterations > 99 || std::fabs(xTarget - x) <= 0.0001f) {
            break;
        }
        if (x < xTarget) {
            lower = p;
        } else {
            upper = p;
        }
        p = (upper + lower) * 0.5f;
        x = B2(p, *a, *b).x;
        ++iterations;
    }
    return B2(p, *a, *b).y;
}

float DynamicsBezierAnimation::current(float t) const {
    if (points.size() < 2) {
        return 1;
    }
    // Compared in double: 0.999f itself lies above 0.999 and counts as the end.
    const double td = t;
    if (td < 0.001) {
        return 0;
    }
    if (td > 0.999) {
        return 1;
    }
    return yForX(t);
}

}  // namespace fp
