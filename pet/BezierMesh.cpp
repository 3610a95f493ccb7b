/*
 * Turns three control points into a textured strip in the node's local space. Each frame the mesh
 * is emptied and, unless hidden, GenerateMesh samples the curve, cuts it to the `endRatio` share
 * and fills in vertices, triangles and texture coordinates. TipWorld repeats that sampling and cut
 * on its own, so a change to either has to be made in both or the reported tip leaves the drawn
 * one.
 */
#include "pet/BezierMesh.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/JsonTypes.hpp"
#include "engine/core/PortableMath.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "pet/BezierCurve.hpp"

namespace fp {

namespace {

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void BezierMesh::Fields(FieldBinder& f) {
    f("width", width);
    f("endRatio", endRatio);
    f("hidden", hidden);
    f("controlPoints", controlPoints);
    f("segment", segment);
}

void BezierMesh::OnStart() {
    // A GenerateMesh call before the first frame may have made the mesh already; that one is kept
    // and handed on.
    if (!mesh) mesh = std::make_shared<Mesh>();
    if (auto* display = Owner().GetComponent<MeshDisplay>()) display->mesh = mesh;
}

void BezierMesh::OnUpdate() {
    // Cleared first because GenerateMesh can return early on bad input; the strip then vanishes
    // instead of keeping its last shape.
    if (mesh) mesh->Clear();
    if (!hidden) GenerateMesh();
}

void BezierMesh::GenerateMesh() {
    if (controlPoints.size() < 3) return;
    // Starting at 1 keeps the tolerance from falling below 1e-5 for small curves; a coordinate of
    // 4 raises it to 4e-5.
    float extent = 1;
    for (size_t k = 0; k < 3; ++k) {
        const Vector3 p = controlPoints[k];
        if (!IsFinite(p)) return;
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    }
    if (!std::isfinite(width)) return;
    if (!mesh) mesh = std::make_shared<Mesh>();

    vertices = {};
    std::vector<int32_t> triangles;
    const int32_t steps = std::clamp(segment, int32_t{1}, kMaxSegment);
    std::vector<Vector3> curve = BezierCurve::createCurve(controlPoints, 1.0f / static_cast<float>(steps));

    // Also catches NaN, which a plain max would keep or drop by argument order.
    if (!(endRatio >= kMinEndRatio)) endRatio = kMinEndRatio;
    const float available = static_cast<float>(curve.size());
    const float wanted = endRatio * available;
    // Compared as floats before the cast, since a huge or infinite ratio would not fit an int. For
    // 52 points a ratio of 0.2 gives 10.4, so 10 are drawn.
    const int n = wanted >= available ? static_cast<int>(curve.size()) : static_cast<int>(wanted);
    curve.resize(static_cast<size_t>(n));

    const float w = std::fabs(width);
    const float tolerance = 1e-5f * extent;
    vertices.reserve(static_cast<size_t>(2 * n));
    triangles.reserve(static_cast<size_t>(n > 1 ? 6 * (n - 1) : 0));
    // Lives outside the loop so that the last point, which has no next one, reuses the slope
    // before it.
    float slope = 0;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = curve[static_cast<size_t>(i)];
        if (i < n - 1) {
            const Vector3 q = curve[static_cast<size_t>(i + 1)];
            const float dx = p.x - q.x;
            const float dy = p.y - q.y;
            // A vertical step gives an infinite slope and θ = ±90°, as wanted.
            if (std::fabs(dx) > tolerance || std::fabs(dy) > tolerance) slope = dy / dx;
        }
        const float theta = portable::Atan(slope);
        // (a, −b) is the slope's normal at length w. On a level stretch the pair is (0, −w) and
        // (0, w); at 45° with w = 0.075 it is about (0.053, −0.053) and its opposite.
        const float a = std::clamp(w * std::sin(theta), -w, w);
        const float b = std::clamp(w * std::cos(theta), -w, w);
        vertices.push_back(p + Vector3{a, -b, 0});
        vertices.push_back(p + Vector3{-a, b, 0});
        if (i < n - 1) {
            // k and k + 1 belong to this point, k + 2 and k + 3 to the next. For i = 2 the
            // triangles are (4, 5, 6) and (5, 7, 6), both wound the same way.
            const int32_t k = 2 * i;
            triangles.insert(triangles.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
        }
    }

    std::vector<Vector2> uv(static_cast<size_t>(2 * n));
    // Index of the last body point. With n = 52 it is 48, which gets v = 0.7, and the three points
    // after it get 0.8, 0.9 and 1.
    const int c = n - (kTipPoints + 1);
    auto put = [&uv](int i, float v) {
        uv[static_cast<size_t>(2 * i)] = {kBandRight, v};
        uv[static_cast<size_t>(2 * i + 1)] = {kBandLeft, v};
    };
    int i = 0;
    // With exactly four points the body is the mouth point alone: it shows
    // the band's bottom, like every longer tongue's mouth does.
    for (; i < c + 1; ++i) put(i, c == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(c) * kBodyShare);
    for (; i < n; ++i) {
        // A strip under four points has a negative c and no body: n = 2 gives c = −2 and v = 0.9
        // and 1, so the outermost part of the tip stays.
        const float f = std::clamp(static_cast<float>(i - c) / kTipPoints, 0.0f, 1.0f);
        put(i, kBodyShare + (1 - kBodyShare) * f);
    }

    mesh->vertices = vertices;
    mesh->triangles = std::move(triangles);
    mesh->uv = std::move(uv);
}

Vector3 BezierMesh::TipWorld() const {
    const Vector3 at = Owner().WorldPosition();
    if (controlPoints.size() < 3) return at;
    const int32_t steps = std::clamp(segment, int32_t{1}, kMaxSegment);
    const std::vector<Vector3> curve =
        BezierCurve::createCurve(controlPoints, 1.0f / static_cast<float>(steps));
    if (curve.empty()) return at;
    const float ratio = std::max(kMinEndRatio, std::isfinite(endRatio) ? endRatio : kMinEndRatio);
    // With `segment` 1 the curve has two points and 0.2 × 2 truncates to 0; the lower bound of 1
    // keeps the index below valid.
    const size_t n =
        std::clamp<size_t>(static_cast<size_t>(ratio * static_cast<float>(curve.size())), 1, curve.size());
    return at + curve[n - 1].Scaled(Owner().WorldScale());
}

}  // namespace fp
