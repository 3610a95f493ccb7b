// The camera pan: the background's bounds, the drag against the finger, the
// glide after release and what stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Image.hpp"
#include "tests/scene/PanScene.hpp"

namespace fp {
namespace {

using TargetPanTest = test::PanScene;
using test::kFrame;
using test::kHalfScreen;
using test::kPondBound;
using test::kPondPixels;

TEST_F(TargetPanTest, FirstFrameMeasuresTheBackgroundAndTheScreenAndConfinesTheTarget) {
    // The background's own scale does not count: its box is the picture's.
    SceneObject& pond = MakeBackground(kPondPixels, 1, {2, 2, 1});
    TargetPan& pan = MakePan(&pond, 50);

    EXPECT_FLOAT_EQ(pan.leftTop.x, 1 - 7.03125f);
    EXPECT_FLOAT_EQ(pan.leftTop.y, 5);
    EXPECT_FLOAT_EQ(pan.rightBottom.x, 1 + 7.03125f);
    EXPECT_FLOAT_EQ(pan.rightBottom.y, -5);
    EXPECT_FLOAT_EQ(pan.screenSizeInWorld.x, 5.625f);
    EXPECT_FLOAT_EQ(pan.screenSizeInWorld.y, 10);
    ASSERT_NE(pan.screenBox.Get(), nullptr);
    EXPECT_EQ(pan.screenBox->size, pan.screenSizeInWorld);
    // Started far right: held where the screen's right edge meets the pond's.
    EXPECT_FLOAT_EQ(X(pan), 1 + kPondBound);
    EXPECT_EQ(pan.Owner().WorldPosition().y, 0);
    EXPECT_EQ(pan.Owner().WorldPosition().z, 5);
}

struct DragCase {
    const char* name;
    bool background;
    float startX;
    float dragPixels;  // the finger's motion, + to the right
    float sensitivity;
    float expectedX;
};

class PanDragTest : public test::PanScene, public testing::WithParamInterface<DragCase> {};

TEST_P(PanDragTest, TargetMovesAgainstTheFingerInsideTheBackground) {
    const DragCase& c = GetParam();
    SceneObject* pond = c.background ? &MakeBackground(kPondPixels) : nullptr;
    TargetPan& pan = MakePan(pond, c.startX, c.sensitivity);

    Drag({540, 900}, c.dragPixels);

    EXPECT_NEAR(X(pan), c.expectedX, 1e-4f);
    EXPECT_EQ(pan.Owner().WorldPosition().y, 0);
    EXPECT_EQ(pan.Owner().WorldPosition().z, 5);
    if (c.background) {
        // The screen never shows past the pond's edges.
        EXPECT_GE(X(pan) - kHalfScreen, pan.leftTop.x - 1e-4f);
        EXPECT_LE(X(pan) + kHalfScreen, pan.rightBottom.x + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, PanDragTest,
    testing::Values(DragCase{"HalfScreenRightMovesLeft", true, 0, 540, 1, -2.8125f},
                    DragCase{"HalfScreenLeftMovesRight", true, 0, -540, 1, 2.8125f},
                    DragCase{"ScreenRightStopsAtTheLeftEdge", true, 0, 1080, 1, -kPondBound},
                    DragCase{"ScreenLeftStopsAtTheRightEdge", true, 0, -1080, 1, kPondBound},
                    DragCase{"FromTheLeftEdgeScreenLeftCrossesHalfThePond", true, -kPondBound, -1080, 1,
                             -kPondBound + 5.625f},
                    DragCase{"HalfSensitivityHalvesTheMove", true, 0, 1080, 0.5f, -2.8125f},
                    DragCase{"DoubleSensitivityStopsAtTheEdge", true, 0, 540, 2, -kPondBound},
                    DragCase{"NoBackgroundIsUnbounded", false, 0, 5400, 1, -28.125f},
                    DragCase{"NoBackgroundLeftwards", false, 3, -5400, 1, 31.125f}),
    [](const testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

TEST_F(TargetPanTest, BackgroundNarrowerThanTheScreenPinsTheTargetAtTheRightHandBound) {
    SceneObject& pond = MakeBackground(540);  // half a screen: 2.8125 units
    TargetPan& pan = MakePan(&pond, 0);
    const float pinned = pan.rightBottom.x - kHalfScreen;  // −1.40625
    EXPECT_FLOAT_EQ(pinned, -1.40625f);
    EXPECT_FLOAT_EQ(X(pan), pinned);

    Drag({540, 900}, -800);
    EXPECT_FLOAT_EQ(X(pan), pinned);
    Release();
    GlideToRest(pan);
    EXPECT_FLOAT_EQ(X(pan), pinned);
    Drag({540, 900}, 800);
    EXPECT_FLOAT_EQ(X(pan), pinned);
}

TEST_F(TargetPanTest, DragBegunOverTheInterfaceLeavesTheSceneAlone) {
    SceneObject& pond = MakeBackground(kPondPixels);
    TargetPan& pan = MakePan(&pond, 0);
    UiRoot& canvas = MakeCanvas();
    LayoutRect& bar = MakeRect(canvas.Owner(), "Bar", {1080, 300}, {0, -810});  // the bottom 300 pixels
    bar.Owner().AddComponent<Image>();

    Drag({540, 100}, 540);  // begins on the bar, ends over the scene
    EXPECT_EQ(X(pan), 0);
    Release();
    EXPECT_EQ(pan.dynamicsDecayAnimation, nullptr);
    Frame();
    EXPECT_EQ(X(pan), 0);

    // The same drag begun over the scene pans it.
    Drag({540, 900}, 540);
    EXPECT_NEAR(X(pan), -2.8125f, 1e-4f);

    // A press on the bar while the scene glides leaves the glide running.
    Release();
    ASSERT_NE(pan.dynamicsDecayAnimation, nullptr);
    input().Press(2, {540, 100});
    Frame();
    const float pressed = X(pan);
    Frame();
    EXPECT_NE(pan.dynamicsDecayAnimation, nullptr);
    EXPECT_LT(X(pan), pressed);
}

struct GlideCase {
    const char* name;
    float pixelsPerFrame;  // the finger's motion in each of 10 frames at 60 per second
    float sensitivity;
    float releasedX;  // where the drag leaves the target
    float restX;      // where the glide brings it to rest
};

class PanGlideTest : public test::PanScene, public testing::WithParamInterface<GlideCase> {};

TEST_P(PanGlideTest, ReleaseGlidesOnInTheDragsDirectionAndRestsInsideTheBackground) {
    const GlideCase& c = GetParam();
    SceneObject& pond = MakeBackground(kPondPixels);
    TargetPan& pan = MakePan(&pond, 0, c.sensitivity);

    Drag({540, 900}, 10 * c.pixelsPerFrame);
    // Screen pixels per second, against the finger.
    EXPECT_NEAR(pan.lastScreenDelta.x, -60 * c.pixelsPerFrame, 0.01f * std::fabs(c.pixelsPerFrame));
    EXPECT_EQ(pan.lastScreenDelta.y, 0);
    const float released = X(pan);
    EXPECT_NEAR(released, c.releasedX, 1e-4f);

    input().Lift(1);
    Frame();  // the lift frame: the finger is still listed, resting
    EXPECT_EQ(pan.dynamicsDecayAnimation, nullptr);
    Frame();  // the release is seen: the glide starts and takes its first step
    ASSERT_NE(pan.dynamicsDecayAnimation, nullptr);
    EXPECT_EQ(pan.lastPosition.x, released);
    EXPECT_NEAR(pan.dynamicsDecayAnimation->velocity, -60 * c.pixelsPerFrame,
                0.01f * std::fabs(c.pixelsPerFrame));

    std::vector<float> xs{X(pan)};
    const int frames = GlideToRest(pan);
    EXPECT_GT(frames, 60);
    xs.push_back(X(pan));
    for (int i = 0; i < 5; ++i) {
        Frame();
        xs.push_back(X(pan));
    }
    const float direction = c.pixelsPerFrame > 0 ? -1.0f : 1.0f;  // the target's way during the drag
    EXPECT_GT((xs.front() - released) * direction, 0) << "the first glide step carries the drag on";
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE((xs[i] - xs[i - 1]) * direction, 0) << "step " << i;
    EXPECT_NEAR(X(pan), c.restX, 1e-3f);
    EXPECT_GE(X(pan), -kPondBound - 1e-4f);
    EXPECT_LE(X(pan), kPondBound + 1e-4f);
}

// A glide covers 0.4990064 × its velocity in screen pixels: 600 pixels per
// second rest 299.4 pixels (1.5594 units) on.
INSTANTIATE_TEST_SUITE_P(
    Glides, PanGlideTest,
    testing::Values(GlideCase{"SlowRightwardDragGlidesLeft", 10, 1, -0.520833f, -2.080228f},
                    GlideCase{"SlowLeftwardDragGlidesRight", -10, 1, 0.520833f, 2.080228f},
                    GlideCase{"SensitivityDoesNotScaleTheGlide", 10, 0.5f, -0.260417f, -1.819812f},
                    GlideCase{"FlickRightRestsAtTheLeftEdge", 60, 1, -3.125f, -kPondBound},
                    GlideCase{"FlickLeftRestsAtTheRightEdge", -60, 1, 3.125f, kPondBound}),
    [](const testing::TestParamInfo<GlideCase>& p) { return std::string(p.param.name); });

TEST_F(TargetPanTest, TouchDuringAGlideStopsItAtOnce) {
    SceneObject& pond = MakeBackground(kPondPixels);
    TargetPan& pan = MakePan(&pond, 0);
    Drag({540, 900}, 100);
    Release();
    for (int i = 0; i < 10; ++i) Frame();
    const float gliding = X(pan);
    ASSERT_LT(gliding, -0.6f);  // well on its way to −2.08

    input().Press(2, {300, 900});
    Frame();
    EXPECT_EQ(pan.dynamicsDecayAnimation, nullptr);
    EXPECT_EQ(pan.lastScreenDelta, (Vector3{}));
    const float held = X(pan);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(X(pan), held);

    // Lifting without a motion in this touch glides with no velocity: still.
    input().Lift(2);
    Frame();
    Frame();
    GlideToRest(pan);
    Frame();
    EXPECT_EQ(X(pan), held);
}

TEST_F(TargetPanTest, LiftingAfterRestingStillGlidesWithTheLastMotion) {
    SceneObject& pond = MakeBackground(kPondPixels);
    TargetPan& pan = MakePan(&pond, 0);
    Drag({540, 900}, 100);
    for (int i = 0; i < 30; ++i) Frame();  // the finger rests half a second
    const float rested = X(pan);
    EXPECT_NEAR(rested, -0.520833f, 1e-4f);
    EXPECT_NEAR(pan.lastScreenDelta.x, -600, 0.1f);

    Release();
    GlideToRest(pan);
    EXPECT_NEAR(X(pan), -2.080228f, 1e-3f);
}

TEST_F(TargetPanTest, FrameOfNoTimeKeepsTheLastVelocity) {
    SceneObject& pond = MakeBackground(kPondPixels);
    TargetPan& pan = MakePan(&pond, 0);
    Drag({540, 900}, 100);
    ASSERT_NEAR(pan.lastScreenDelta.x, -600, 0.1f);

    input().Move(1, {660, 900});  // 20 pixels more in a frame that took no time
    Frame(0);
    EXPECT_NEAR(X(pan), -120 / 192.0f, 1e-4f);  // the drag itself still moves the target
    EXPECT_TRUE(std::isfinite(pan.lastScreenDelta.x));
    EXPECT_NEAR(pan.lastScreenDelta.x, -600, 0.1f);

    Release();
    GlideToRest(pan);
    EXPECT_NEAR(X(pan), -120 / 192.0f - 299.40384f / 192, 1e-3f);
}

}  // namespace
}  // namespace fp
