// The scene's own templates under assets/Scene, nested the way the home
// scene nests them: pictures load, links resolve, the camera follows the pan
// along the pond, and the room and the notice board take their taps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/services/Register.hpp"
#include "host/Mediator.hpp"
#include "host/Register.hpp"
#include "motion/DynamicsDecayAnimation.hpp"
#include "scene/CloudController.hpp"
#include "scene/Register.hpp"
#include "scene/TargetPan.hpp"
#include "tests/host/Inbox.hpp"
#include "ui/Register.hpp"

namespace fp {
namespace {

// The rig first: its link to the background is found once the whole scene is built.
const char* const kHomeLikeScene = R"({
  "objects": [
    { "template": "Scene/CameraRig" },
    { "template": "Scene/Background" },
    { "template": "Scene/Clouds" },
    { "template": "Scene/Room" },
    { "name": "Mediator", "components": [ { "type": "Mediator" } ] },
    { "name": "Canvas", "tag": "Canvas", "components": [ { "type": "UiRoot" } ] }
  ]
})";

class SceneTemplatesTest : public testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        RegisterEngineComponents();
        RegisterHostComponents();
        RegisterUiComponents();
        RegisterSceneComponents();
        Assets::SetRoot(FROGPET_SOURCE_ASSETS);
        Templates::ClearCache();
        Pictures::ClearCache();
        ASSERT_TRUE(Templates::LoadSceneJson(world, nlohmann::json::parse(kHomeLikeScene)));
        world.Step(1 / 60.0f);
        rig = world.Find("CameraRig");
        ASSERT_NE(rig, nullptr);
        pan = rig->GetComponent<TargetPan>();
        ASSERT_NE(pan, nullptr);
    }
    void TearDown() override {
        Templates::ClearCache();
        Pictures::ClearCache();
        Assets::ResetRoot();
    }
    void Frames(int n) {
        while (n-- > 0) world.Step(1 / 60.0f);
    }
    Input& input() { return services.GetInput(); }

    World world;
    EngineServices services{world};
    SceneObject* rig = nullptr;
    TargetPan* pan = nullptr;
};

TEST_F(SceneTemplatesTest, PicturesLoadAndThePanIsBoundedByThePond) {
    for (PictureRenderer* r : world.FindComponents<PictureRenderer>()) {
        ASSERT_NE(r->picture, nullptr) << r->Owner().Path();
        EXPECT_EQ(r->picture->PixelsPerUnit(), 192) << r->Owner().Path();
    }
    const auto pond = Pictures::Load("Scene/pond");
    ASSERT_NE(pond, nullptr);
    EXPECT_EQ(pond->PixelSize(), (Vector2{2700, 1920}));  // 2.5 screens of 1080 × 1920

    EXPECT_EQ(pan->backgroundObject.Get(), world.Find("Background"));
    EXPECT_FLOAT_EQ(pan->leftTop.x, -7.03125f);
    EXPECT_FLOAT_EQ(pan->rightBottom.x, 7.03125f);
    EXPECT_FLOAT_EQ(pan->leftTop.y, 5);  // the pond fills the screen's height
    EXPECT_FLOAT_EQ(pan->screenSizeInWorld.x, 5.625f);
    EXPECT_FLOAT_EQ(pan->screenSizeInWorld.y, 10);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->Owner().Parent(), rig);
    // The start view's right edge on the line the insects fly to the left of.
    EXPECT_EQ(Camera::Main()->Position(), (Vector3{1.8075f, 0, -10}));
    EXPECT_FLOAT_EQ(Camera::Main()->Position().x + pan->screenSizeInWorld.x / 2, 4.62f);
}

TEST_F(SceneTemplatesTest, PanningLeftBringsTheRoomIntoViewAndItTakesTheTap) {
    SceneObject* room = world.Find("Room");
    ASSERT_NE(room, nullptr);
    const Camera& camera = *Camera::Main();
    EXPECT_LT(camera.WorldToScreen(room->WorldPosition()).x, 0) << "off the screen at the start";

    // Two drags to the right, each a screen wide: the view goes left.
    for (int drag = 0; drag < 2; ++drag) {
        input().Press(1, {90, 900});
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            input().Move(1, {90 + 90.0f * static_cast<float>(i), 900});
            Frames(1);
        }
        input().Lift(1);
        Frames(2);
        for (int i = 0; i < 600 && pan->dynamicsDecayAnimation && !pan->dynamicsDecayAnimation->stopped; ++i)
            Frames(1);
    }
    EXPECT_FLOAT_EQ(rig->WorldPosition().x, -4.21875f);  // the screen's left edge on the pond's
    EXPECT_FLOAT_EQ(camera.Position().x, -4.21875f);

    const Vector2 onScreen = camera.WorldToScreen(room->WorldPosition());
    EXPECT_GT(onScreen.x, 0);
    EXPECT_LT(onScreen.x, 1080);
    input().Tap(onScreen);
    Frames(1);
    EXPECT_EQ(input().LastTap().box.Get(), room);
    // The room's notice covers the screen until its button closes it.
    Frames(16);
    if (SceneObject* notice = world.Find("Canvas/RoomPanel")) {
        const auto confirm = Input::ScreenPointOf(*notice->FindChild("Content/Confirm"));
        ASSERT_TRUE(confirm);
        input().Tap(*confirm);
        Frames(17);
        EXPECT_EQ(world.Find("Canvas/RoomPanel"), nullptr);
    }

    // Open water: the rig's screen-wide box behind everything takes it.
    input().Tap({200, 700});
    Frames(1);
    EXPECT_EQ(input().LastTap().box.Get(), rig);
}

TEST_F(SceneTemplatesTest, CloudsDriftTowardTheirTargets) {
    std::vector<CloudController*> clouds = world.FindComponents<CloudController>();
    ASSERT_GE(clouds.size(), 2u);
    std::vector<float> start;
    for (CloudController* c : clouds) {
        ASSERT_TRUE(c->targetNode) << c->Owner().name;
        EXPECT_NE(c->targetPosition.x, c->originPosition.x) << c->Owner().name;
        start.push_back(c->Owner().WorldPosition().x);
    }
    Frames(600);  // ten seconds
    for (size_t i = 0; i < clouds.size(); ++i) {
        const float moved = clouds[i]->Owner().WorldPosition().x - start[i];
        const float way = clouds[i]->targetPosition.x - clouds[i]->originPosition.x;
        EXPECT_GT(moved * way, 0) << clouds[i]->Owner().name;
        EXPECT_LT(std::fabs(moved), std::fabs(way) / 2) << clouds[i]->Owner().name;
    }
}

TEST_F(SceneTemplatesTest, NoticeBoardFromItsTemplateSendsRetrieveWhenTapped) {
    auto& home = world.CreateObject("Home").AddComponent<test::Inbox>();
    Mediator::Instance()->RegisterMaibox("HomePanel", &home);
    Ref<SceneObject> board(Templates::Instantiate(world, "Scene/Billboard"));
    ASSERT_TRUE(board);
    Frames(1);
    const auto at = Input::ScreenPointOf(*board.Get());
    ASSERT_TRUE(at.has_value());
    EXPECT_GT(at->x, 0);
    EXPECT_LT(at->x, 1080);  // in view at the start, where the pet sits

    input().Tap(*at);
    Frames(1);
    ASSERT_EQ(home.messages.size(), 1u);
    EXPECT_EQ(home.messages[0], test::Named("Retrieve"));
    EXPECT_FALSE(board);
}

}  // namespace
}  // namespace fp
