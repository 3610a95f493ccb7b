// The orthographic camera: screen points to the world and back.
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

using CameraTest = test::TestScene;

struct RoundTrip {
    int screenWidth, screenHeight;
    Vector3 cameraPosition;
    Vector2 screen;  // pixels
    Vector3 world;   // on the plane z = 0
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.screenWidth << "x" << c.screenHeight << " camera " << c.cameraPosition.x << " "
        << c.cameraPosition.y << " at " << c.screen.x << " " << c.screen.y;
}

class CameraRoundTrip : public test::TestScene, public testing::WithParamInterface<RoundTrip> {};

TEST_P(CameraRoundTrip, ScreenToPlaneAndBack) {
    const RoundTrip& c = GetParam();
    Screen::SetSize(c.screenWidth, c.screenHeight);
    camera->Owner().transform.localPosition = c.cameraPosition;

    const auto world = camera->ScreenToWorldOnPlane(c.screen, 0);
    ASSERT_TRUE(world.has_value());
    EXPECT_NEAR(world->x, c.world.x, 1e-4f);
    EXPECT_NEAR(world->y, c.world.y, 1e-4f);
    EXPECT_EQ(world->z, 0);
    const Vector2 back = camera->WorldToScreen(*world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
}

// 10 world units of height: 192 pixels per unit on a 1920-high screen.
INSTANTIATE_TEST_SUITE_P(
    Points, CameraRoundTrip,
    testing::Values(
        // The virtual points (0, 0) and (1080, 1920) of a 1920-high screen:
        // its bottom-left and top-right corners.
        RoundTrip{1080, 1920, {0, 0, -10}, {0, 0}, {-2.8125f, -5, 0}},
        RoundTrip{1080, 1920, {0, 0, -10}, {1080, 1920}, {2.8125f, 5, 0}},
        RoundTrip{1080, 1920, {0, 0, -10}, {540, 960}, {0, 0, 0}},
        // A moved camera shifts the world under the screen.
        RoundTrip{1080, 1920, {3, -1, -10}, {540, 960}, {3, -1, 0}},
        // 2340 high: (1080, 1920) of the virtual screen is (1316.25, 2340).
        RoundTrip{1080, 2340, {0, 0, -10}, {1316.25f, 2340}, {1316.25f / 234 - 540.0f / 234, 5, 0}},
        RoundTrip{1080, 2340, {0, 0, -10}, {0, 0}, {-540.0f / 234, -5, 0}}),
    fp::PrintedName{});

TEST_F(CameraTest, APlaneBehindTheCameraHasNoPoint) {
    EXPECT_FALSE(camera->ScreenToWorldOnPlane({10, 10}, -11).has_value());
    ASSERT_TRUE(camera->ScreenToWorldOnPlane({10, 10}, -10).has_value());
    EXPECT_EQ(camera->ScreenToWorldOnPlane({540, 960}, 5)->z, 5);
}

TEST_F(CameraTest, PointsAtADistanceLieInFrontOfTheCamera) {
    // The near plane is what a screen-sized box is measured at.
    const Vector3 a = camera->ScreenToWorld({0, 0}, camera->nearClip);
    const Vector3 b = camera->ScreenToWorld({100, 100}, camera->nearClip);
    EXPECT_NEAR(a.z, -10 + camera->nearClip, 1e-6f);
    EXPECT_NEAR((b - a).x, 100.0f / 192, 1e-5f);
    EXPECT_NEAR((b - a).y, 100.0f / 192, 1e-5f);
    EXPECT_NEAR(camera->ViewSize().x, 5.625f, 1e-5f);
    EXPECT_NEAR(camera->ViewSize().y, 10, 1e-5f);
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOneAndSkipsInactiveOnes) {
    SceneObject& other = world.CreateObject("Other");
    auto& second = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);

    camera->Owner().tag.clear();
    EXPECT_EQ(Camera::Main(), camera) << "untagged: the first effective camera";
    camera->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    other.Destroy();
    Frame();
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AnotherWorldsCameraIsNotMain) {
    {
        World other;  // becomes the current World while it lives
        EXPECT_EQ(Camera::Main(), nullptr);
    }
    EXPECT_EQ(Camera::Main(), camera);
}

TEST_F(CameraTest, ANonPositiveSizeFallsBackInsteadOfDividingByZero) {
    camera->orthographicSize = 0;
    const Vector2 s = camera->WorldToScreen({1, 1, 0});
    EXPECT_NEAR(s.x, 540 + 192, 1e-3f);
    EXPECT_NEAR(s.y, 960 + 192, 1e-3f);
}

}  // namespace
}  // namespace fp
