// The tongue strip as the tongue routine drives it: control points, visible
// fraction and hidden flag set between frames, the strip rebuilt each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/services/Register.hpp"
#include "pet/BezierMesh.hpp"
#include "pet/Register.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/Print.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A straight tongue towards `aim`, as the tongue routine sets it.
std::vector<Vector3> Straight(Vector3 aim) {
    // With the middle control point halfway, the quadratic reduces to t · aim, so samples are
    // evenly spaced along a line from the origin. Expected positions below rely on this.
    return {{0, 0, 0}, aim / 2, aim};
}

class BezierMeshTest : public test::TestScene {
protected:
    BezierMeshTest() {
        SceneObject& mouth = world.CreateObject("Mouth");
        display = &mouth.AddComponent<MeshDisplay>();
        tongue = &mouth.AddComponent<BezierMesh>();
        tongue->controlPoints = Straight({3, 1, 0});
    }
    // The mesh as the display draws it after one more frame.
    const Mesh& Shown() {
        // Each call advances the world by a frame, so fields set beforehand take effect here. The
        // returned reference is to the mesh shared by display and tongue, and a later call changes
        // what it shows.
        Frame();
        EXPECT_TRUE(display->mesh);
        EXPECT_EQ(display->mesh, tongue->mesh);
        return *display->mesh;
    }

    MeshDisplay* display = nullptr;
    BezierMesh* tongue = nullptr;
};

TEST_F(BezierMeshTest, StartsWithTheDocumentedSettings) {
    EXPECT_EQ(tongue->width, 0.075f);
    EXPECT_EQ(tongue->endRatio, 0.0f);
    EXPECT_FALSE(tongue->hidden);
    EXPECT_EQ(tongue->segment, 50);
    EXPECT_FALSE(tongue->mesh);  // made on the first frame
}

struct CountCase {
    int32_t segment;
    float endRatio;
    size_t points;  // curve points drawn
    // The lower limit is written back into the field: 0, −3 and NaN all become 0.2. A value above
    // 1 limits only the number of points drawn, and the field keeps its 7.
    float endRatioAfter;
};
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << "segment " << c.segment << ", endRatio " << c.endRatio;
}

class StripCounts : public BezierMeshTest, public testing::WithParamInterface<CountCase> {};

TEST_P(StripCounts, TwoVerticesPerPointTwoTrianglesPerGap) {
    const CountCase& c = GetParam();
    tongue->segment = c.segment;
    tongue->endRatio = c.endRatio;
    const Mesh& mesh = Shown();
    EXPECT_EQ(mesh.vertices.size(), 2 * c.points);
    EXPECT_EQ(mesh.uv.size(), 2 * c.points);
    // Neighbouring points span a quad of two triangles, so 52 points give 104 vertices and 102
    // triangles.
    EXPECT_EQ(mesh.TriangleCount(), 2 * (c.points - 1));
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_EQ(tongue->vertices, mesh.vertices);
    // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(c.endRatioAfter)) {
        EXPECT_TRUE(std::isnan(tongue->endRatio));
    } else {
        EXPECT_EQ(tongue->endRatio, c.endRatioAfter);
    }
}

// The points drawn are the truncated product of endRatio and the curve's point count. Segment 50
// has 52 points, as rounding lets in a 51st sample before the end point, so 0.833 gives
// trunc(43.3) = 43. Segment 4 steps by an exact 0.25 and has 5. A segment of 0 or −5 counts as 1,
// which leaves the start sample and the end point.
INSTANTIATE_TEST_SUITE_P(
    Fractions, StripCounts,
    testing::Values(CountCase{50, 1, 52, 1},     // the whole default curve
                    CountCase{50, 0, 10, 0.2f},  // raised to 20 %: trunc(10.4)
                    CountCase{50, -3, 10, 0.2f}, CountCase{50, kNaN, 10, 0.2f}, CountCase{50, 0.5f, 26, 0.5f},
                    CountCase{50, 0.833f, 43, 0.833f},  // the longest push frame at 60 fps
                    CountCase{50, 7, 52, 7},            // above 1: every point, no more
                    CountCase{4, 1, 5, 1},              // 4 steps and the end point
                    CountCase{0, 1, 2, 1},              // no steps: held to one
                    CountCase{-5, 1, 2, 1}),
    fp::PrintedName{});

TEST_F(BezierMeshTest, HugeSegmentCountIsHeldToTheCap) {
    tongue->segment = std::numeric_limits<int32_t>::max();
    tongue->endRatio = 1;
    const Mesh& mesh = Shown();
    EXPECT_GE(mesh.vertices.size(), 2u * BezierMesh::kMaxSegment);
    // The 2 allows for the end point and for one extra sample when the summed step falls just
    // short of 1.
    EXPECT_LE(mesh.vertices.size(), 2u * (BezierMesh::kMaxSegment + 2));
}

// Each pair straddles the curve: midpoint on it, 2 × width apart, across it,
// the even vertex below.
void ExpectStraightStrip(const Mesh& mesh, Vector3 aim, float width) {
    const Vector2 along = aim.XY() / aim.XY().Length();
    for (size_t i = 0; i + 1 < mesh.vertices.size(); i += 2) {
        const Vector3 lower = mesh.vertices[i];
        const Vector3 upper = mesh.vertices[i + 1];
        const Vector2 mid = (lower.XY() + upper.XY()) / 2;
        const Vector2 across = upper.XY() - lower.XY();
        SCOPED_TRACE(testing::Message() << "pair " << i / 2);
        // The cross product with the unit direction is the midpoint's distance from the line
        // through the origin, which is where Straight begins.
        EXPECT_NEAR(mid.x * along.y - mid.y * along.x, 0, 1e-5f);  // on the line
        // The width is applied to each side of the curve, so the full strip is twice as wide.
        EXPECT_NEAR(across.Length(), 2 * width, 1e-5f);
        // A zero dot product means the pair lies square to the aim.
        EXPECT_NEAR(across.x * along.x + across.y * along.y, 0, 1e-5f);
        EXPECT_LE(lower.y, upper.y);
    }
}

class StraightTongue : public BezierMeshTest, public testing::WithParamInterface<Vector3> {};

// Includes the tip, where the last sample and the end point differ only by
// rounding and their own slope would point anywhere.
TEST_P(StraightTongue, HasConstantWidthAlongTheAimUpToTheTip) {
    tongue->controlPoints = Straight(GetParam());
    tongue->endRatio = 1;
    tongue->width = 0.1f;
    const Mesh& mesh = Shown();
    // Two vertices for each of the 52 points. Stopping here on a wrong count keeps the pair checks
    // from passing on an empty mesh.
    ASSERT_EQ(mesh.vertices.size(), 104u);
    ExpectStraightStrip(mesh, GetParam(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Aims, StraightTongue,
                         testing::Values(Vector3{3, 1, 0}, Vector3{-3, 1, 0}, Vector3{2, -2, 0},
                                         Vector3{-0.7f, -2.9f, 0}, Vector3{1.3f, 0.37f, 0},
                                         Vector3{2.5f, 0, 0}),
                         fp::PrintedName{});

class VerticalTongue : public BezierMeshTest, public testing::WithParamInterface<float> {};

TEST_P(VerticalTongue, OffsetsAreSidewaysByTheWidth) {
    tongue->controlPoints = Straight({0, GetParam(), 0});
    // Draws trunc(0.9 · 52) = 46 points, so the strip stops short of the end point.
    tongue->endRatio = 0.9f;
    const Mesh& mesh = Shown();
    ASSERT_FALSE(mesh.vertices.empty());
    for (size_t i = 0; i < mesh.vertices.size(); i += 2) {
        const Vector3 onCurve = (mesh.vertices[i] + mesh.vertices[i + 1]) / 2;
        const Vector3 offset = mesh.vertices[i] - onCurve;
        // Both vertices of a pair have the same height on a vertical curve, so "below" does not
        // decide which side the even one takes. Only the size of the offset is checked.
        EXPECT_NEAR(std::fabs(offset.x), 0.075f, 1e-6f) << i;
        EXPECT_NEAR(offset.y, 0, 1e-6f) << i;
        EXPECT_EQ(onCurve.x, 0.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(UpAndDown, VerticalTongue, testing::Values(2.0f, -2.0f), fp::PrintedName{});

TEST_F(BezierMeshTest, NegativeWidthDrawsTheSameStripAsItsSize) {
    tongue->width = -0.2f;
    tongue->endRatio = 1;
    // The helper also expects the even vertex below, so a negative width must not swap the sides
    // of a pair.
    ExpectStraightStrip(Shown(), {3, 1, 0}, 0.2f);
}

struct BandCase {
    int32_t segment;
    float endRatio;
    std::vector<float> v;  // per point, from the mouth
};
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << "segment " << c.segment << ", endRatio " << c.endRatio;
}

class TextureBand : public BezierMeshTest, public testing::WithParamInterface<BandCase> {};

TEST_P(TextureBand, BodyStretchesOverTheLowerSeventyPercentAndTipKeepsTheTop) {
    const BandCase& c = GetParam();
    tongue->segment = c.segment;
    tongue->endRatio = c.endRatio;
    const Mesh& mesh = Shown();
    ASSERT_EQ(mesh.uv.size(), 2 * c.v.size());
    // Both vertices of a point share one v and differ only in u, so the texture runs along the
    // strip from the mouth to the tip.
    for (size_t i = 0; i < c.v.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "point " << i);
        EXPECT_EQ(mesh.uv[2 * i].x, 0.584f);
        EXPECT_EQ(mesh.uv[2 * i + 1].x, 0.416f);
        EXPECT_NEAR(mesh.uv[2 * i].y, c.v[i], 1e-6f);
        EXPECT_EQ(mesh.uv[2 * i + 1].y, mesh.uv[2 * i].y);
    }
}

// The last three points take 0.8, 0.9 and 1, and those before them share 0 to 0.7 evenly. Ten
// points leave seven for the body, a step of 0.7 / 6. Five leave two, at 0 and 0.7. Four leave a
// single body point, which gets 0. With three or fewer the body is gone and the tip values are
// kept from the end, so the last point drawn has v = 1 in every row.
INSTANTIATE_TEST_SUITE_P(
    PointCounts, TextureBand,
    testing::Values(
        // 10 points: body 0 … 6 over 0 … 0.7, then the tip.
        BandCase{50, 0, {0, 0.7f / 6, 1.4f / 6, 2.1f / 6, 2.8f / 6, 3.5f / 6, 0.7f, 0.8f, 0.9f, 1}},
        BandCase{4, 1, {0, 0.7f, 0.8f, 0.9f, 1}},
        BandCase{4, 0.8f, {0, 0.8f, 0.9f, 1}},  // four points: no 0/0 for the mouth pair
        BandCase{4, 0.6f, {0.8f, 0.9f, 1}}, BandCase{4, 0.4f, {0.9f, 1}}, BandCase{4, 0.2f, {1}}),
    fp::PrintedName{});

TEST_F(BezierMeshTest, WholeDefaultTongueEndsOnTheTipBand) {
    tongue->endRatio = 1;
    const Mesh& mesh = Shown();
    ASSERT_EQ(mesh.uv.size(), 104u);
    // The body is points 0 to 48, so its last one reaches 0.7 and the three tip points follow.
    EXPECT_NEAR(mesh.uv[2 * 48].y, 0.7f, 1e-6f);
    EXPECT_NEAR(mesh.uv[2 * 49].y, 0.8f, 1e-6f);
    EXPECT_NEAR(mesh.uv[2 * 50].y, 0.9f, 1e-6f);
    EXPECT_NEAR(mesh.uv[2 * 51].y, 1.0f, 1e-6f);
    // Compares the even vertices only, since each odd one repeats the v of its partner. The body
    // rises by 0.7 / 48 a point, the tip by 0.1.
    for (size_t i = 2; i < mesh.uv.size(); i += 2) EXPECT_GT(mesh.uv[i].y, mesh.uv[i - 2].y) << i;
}

TEST_F(BezierMeshTest, HiddenEmptiesTheStripAndShowingRebuildsIt) {
    tongue->endRatio = 0.5f;
    ASSERT_EQ(Shown().vertices.size(), 52u);
    // Keeps the handle from before hiding, so that the check below can tell an emptied mesh from a
    // replaced one.
    const auto shared = display->mesh;

    tongue->hidden = true;
    const Mesh& hidden = Shown();
    EXPECT_TRUE(hidden.vertices.empty());
    EXPECT_TRUE(hidden.triangles.empty());
    EXPECT_TRUE(hidden.uv.empty());
    EXPECT_EQ(display->mesh, shared);  // the same mesh object throughout

    tongue->hidden = false;
    // Back to 26 points from the unchanged endRatio of 0.5: hiding clears the strip but leaves the
    // fields that describe it.
    EXPECT_EQ(Shown().vertices.size(), 52u);
}

// The push phase: control points set once, the visible part growing frame by frame.
TEST_F(BezierMeshTest, EachFrameFollowsTheFieldsOfThatFrame) {
    tongue->controlPoints = Straight({2, 0, 0});
    std::vector<size_t> points;
    for (float ratio : {0.2f, 0.208f, 0.417f, 0.625f, 0.833f}) {
        tongue->endRatio = ratio;
        points.push_back(Shown().vertices.size() / 2);
    }
    // Truncating ratio · 52 gives 10.4 → 10, 10.8 → 10, 21.7 → 21, 32.5 → 32 and 43.3 → 43. The
    // first two ratios differ but draw the same number of points.
    EXPECT_EQ(points, (std::vector<size_t>{10, 10, 21, 32, 43}));

    tongue->controlPoints = Straight({-2, 0, 0});
    const Mesh& turned = Shown();
    // endRatio is still 0.833, so the last of the 43 points has index 42. It lies at t = 42 / 50 =
    // 0.84, where x is −2 · 0.84 = −1.68. The two vertices add up to twice that, as their offsets
    // cancel.
    EXPECT_NEAR(turned.vertices[2 * 42].x + turned.vertices[2 * 42 + 1].x, 2 * -1.68f, 1e-4f);
}

class UnbuildablePoints : public BezierMeshTest, public testing::WithParamInterface<std::vector<Vector3>> {};

TEST_P(UnbuildablePoints, LeaveTheStripEmpty) {
    tongue->controlPoints = GetParam();
    tongue->endRatio = 1;
    const Mesh& mesh = Shown();
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.triangles.empty());
}

// Two kinds of input: fewer than the three points a quadratic needs, and three points of which one
// has a coordinate that is not finite. In both cases the mesh object still exists and holds no
// vertices.
INSTANTIATE_TEST_SUITE_P(
    Points, UnbuildablePoints,
    testing::Values(std::vector<Vector3>{}, std::vector<Vector3>{{0, 0, 0}, {1, 1, 0}},
                    std::vector<Vector3>{{0, 0, 0}, {kNaN, 1, 0}, {2, 2, 0}},
                    std::vector<Vector3>{
                        {0, 0, 0}, {1, 1, 0}, {std::numeric_limits<float>::infinity(), 2, 0}}),
    fp::PrintedName{});

TEST_F(BezierMeshTest, NotANumberWidthLeavesTheStripEmpty) {
    tongue->width = kNaN;
    // The width enters the vertex offsets, so a NaN would spread into the positions; an empty
    // strip is expected instead.
    EXPECT_TRUE(Shown().vertices.empty());
}

TEST_F(BezierMeshTest, BuildsWithoutADisplayOnTheNode) {
    SceneObject& bare = world.CreateObject("Bare");
    auto& alone = bare.AddComponent<BezierMesh>();
    alone.controlPoints = Straight({1, 1, 0});
    Frame();
    ASSERT_TRUE(alone.mesh);
    // The default endRatio of 0 is raised to 0.2, which gives 10 points and so 20 vertices.
    EXPECT_EQ(alone.mesh->vertices.size(), 20u);
}

TEST(BezierMeshTemplate, IsMadeByNameWithItsFieldsFromTheTemplate) {
    // Both registrations come before the template is instantiated, because it names its component
    // types as strings: MeshDisplay and BezierMesh have to be known by then.
    RegisterEngineComponents();
    RegisterPetComponents();
    World world;
    EngineServices services{world};
    const auto node = nlohmann::json::parse(R"({
        "name": "Mouth",
        "components": [
            { "type": "MeshDisplay", "order": 3 },
            { "type": "BezierMesh", "width": 0.05, "endRatio": 1, "hidden": false, "segment": 4,
              "controlPoints": [[0, 0, 0], [1, 0, 0], [2, 0, 0]] } ] })");
    SceneObject* mouth = Templates::InstantiateJson(world, node);
    ASSERT_TRUE(mouth);
    auto* tongue = mouth->GetComponent<BezierMesh>();
    ASSERT_TRUE(tongue);
    EXPECT_EQ(tongue->width, 0.05f);
    EXPECT_EQ(tongue->segment, 4);

    // The strip is built during a frame, so the mesh can be read only after this step.
    world.Step(1 / 60.0f);
    const Mesh& mesh = *mouth->GetComponent<MeshDisplay>()->mesh;
    // Segment 4 gives samples at x = 0, 0.5, 1 and 1.5 and the end point at 2: five points, ten
    // vertices.
    ASSERT_EQ(mesh.vertices.size(), 10u);
    // Vertex 0 is the lower one at the mouth and vertex 9 the upper one at the end point, each
    // 0.05 from the curve, which runs level along x.
    EXPECT_EQ(mesh.vertices[0], (Vector3{0, -0.05f, 0}));
    EXPECT_EQ(mesh.vertices[9], (Vector3{2, 0.05f, 0}));

    nlohmann::json written;
    // A binder over an empty JSON value collects what Fields names, so the object written shows
    // which members a template can set.
    FieldBinder out(written);
    tongue->Fields(out);
    for (const char* name : {"width", "endRatio", "hidden", "controlPoints", "segment"}) {
        EXPECT_TRUE(written.contains(name)) << name;
    }
    EXPECT_EQ(written.size(), 5u);  // the built strip is not a template field
    // The vector is written as an array of three numbers, the same form the template above uses
    // for its control points.
    EXPECT_EQ(written["controlPoints"][2], nlohmann::json::parse("[2.0, 0.0, 0.0]"));
}

}  // namespace
}  // namespace fp
