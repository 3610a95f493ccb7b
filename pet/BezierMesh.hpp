// The tongue: a triangle strip built every frame along a quadratic Bezier
// curve from the mouth (the first control point, normally (0, 0, 0)) to the
// aim point, in the local space of the node that carries it. The strip is
// textured from the narrow vertical band u = 0.416 … 0.584 of its texture:
// the body stretches over the lower 70 % of the band and the last three
// curve points always show the top 30 % (the tip), so the tip keeps its
// shape however long the tongue is.
//
// On the first frame the component creates `mesh` and hands it to the
// MeshDisplay on the same node (none there: the strip is built but not
// shown). Every frame it clears the mesh and, unless `hidden`, rebuilds it
// with GenerateMesh. A caller steers the tongue only through
// `controlPoints`, `endRatio` and `hidden`.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace fp {

class Mesh;

class BezierMesh final : public Component {
public:
    float width = 0.075f;  // half-width of the strip, local units (strip is 2 × width)
    float endRatio = 0;    // fraction of the curve points drawn from the mouth; raised to ≥ 0.2 per rebuild
    bool hidden = false;   // true: the strip is empty
    std::vector<Vector3>
        controlPoints;              // P0, P1, P2 of the quadratic, local units; only the first three are used
    int32_t segment = 50;           // curve steps; the step is 1 / segment
    std::vector<Vector3> vertices;  // strip vertices of the last rebuild, local units
    std::shared_ptr<Mesh> mesh;     // created on the first frame (or by the first GenerateMesh)

    static constexpr float kMinEndRatio = 0.2f;
    // Segment counts are held to 1 … kMaxSegment so that a rebuild stays
    // bounded (at most 2 × (kMaxSegment + 2) vertices).
    static constexpr int32_t kMaxSegment = 10000;
    static constexpr float kBandLeft = 0.416f;   // u of the odd (upper-side) vertices
    static constexpr float kBandRight = 0.584f;  // u of the even (lower-side) vertices
    static constexpr float kBodyShare = 0.7f;    // v share of the band the body stretches over
    static constexpr int kTipPoints = 3;         // curve points that always show the tip

    void Fields(FieldBinder& f) override;

    // Rebuilds `vertices` and `mesh` from the control points:
    // n = trunc(endRatio × curve point count) points (endRatio first raised
    // to 0.2 and written back; n never exceeds the count), two vertices per
    // point offset by ±width across the local slope — vertex 2i on the lower
    // side (smaller y), 2i+1 on the upper — two triangles per pair of
    // neighbouring points, one texture coordinate per vertex.
    // Leaves the mesh untouched (and `vertices` as they were) with fewer
    // than three control points, or a control point or width that is not a
    // finite number. A point whose next neighbour coincides with it (closer
    // than 1e-5 × max(1, largest control-point coordinate) in x and in y)
    // keeps the slope of the point before, so the tip does not twist where
    // the last sample and the end point differ only by rounding. A negative
    // width counts as its size; a segment count is held to 1 … kMaxSegment.
    void GenerateMesh();
    // The world point of the last curve point drawn at the present
    // endRatio (at least 0.2): where the tip of the strip stands. The node's
    // own world position with fewer than three control points.
    Vector3 TipWorld() const;

protected:
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace fp
