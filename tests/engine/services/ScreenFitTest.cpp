// The scene fitted to the screen's shape on the first frame: the interface
// follows the width on screens narrower than its reference, and a view
// wider than the pond zooms in until the pond fills it, its bottom kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/services/ScreenFit.hpp"
#include "engine/ui/UiScaler.hpp"

namespace fp {
namespace {

struct FitCase {
    const char* name;
    int width, height;
    float match;             // the scaler's match afterwards (the template says 1)
    float cameraHalfHeight;  // the camera's orthographicSize afterwards (it was 5)
    float cameraY;           // its world y afterwards (it was 0)
};

class ScreenFits : public testing::TestWithParam<FitCase> {
protected:
    ~ScreenFits() override { Screen::Reset(); }
};

TEST_P(ScreenFits, OnTheFirstFrame) {
    const FitCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    World world;
    EngineServices services(world);
    // A pond 14 × 10 world units centred on the origin (1400 × 1000 pixels at 100 per unit).
    SceneObject& pond = world.CreateObject("Background");
    pond.AddComponent<PictureRenderer>().picture =
        std::make_shared<Picture>("pond", "", Rect{0, 0, 1400, 1000});
    SceneObject& eye = world.CreateObject("Main Camera");
    eye.tag = Camera::kMainTag;
    eye.transform.localPosition = {0, 0, -10};
    Camera& camera = eye.AddComponent<Camera>();
    SceneObject& canvas = world.CreateObject("Canvas");
    UiScaler& scaler = canvas.AddComponent<UiScaler>();
    scaler.match = 1;
    world.CreateObject("ScreenFit").AddComponent<ScreenFit>().background.Set(&pond);

    world.Step(1.0f / 60);
    EXPECT_EQ(scaler.match, c.match);
    EXPECT_NEAR(camera.orthographicSize, c.cameraHalfHeight, 0.01);
    EXPECT_NEAR(eye.WorldPosition().y, c.cameraY, 0.01);
    // Whatever the shape, no part of the view lies beside the pond.
    EXPECT_LE(camera.ViewSize().x, 14.0f);
}

INSTANTIATE_TEST_SUITE_P(ScreenFit, ScreenFits,
                         testing::Values(FitCase{"TheReferenceShapeChangesNothing", 1080, 1920, 1, 5, 0},
                                         FitCase{"ATallPhoneFollowsTheWidth", 720, 1600, 0, 5, 0},
                                         FitCase{"NineByTwentyOne", 900, 2100, 0, 5, 0},
                                         FitCase{"ThreeByFourKeepsTheHeight", 768, 1024, 1, 5, 0},
                                         // 14 / (2 × 16/9) × 0.995 = 3.918, its bottom on the pond's (−5).
                                         FitCase{"LandscapeZoomsIntoThePond", 1920, 1080, 1, 3.918f,
                                                 -1.063f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace fp
