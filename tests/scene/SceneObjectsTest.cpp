// The small scene objects: the notice board, the room, the screen-sized
// boxes and the tap marker.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Box.hpp"
#include "host/Mediator.hpp"
#include "scene/BillboardController.hpp"
#include "scene/CameraTrigger.hpp"
#include "scene/PositionController.hpp"
#include "scene/RoomController.hpp"
#include "scene/TargetObject.hpp"
#include "tests/host/Inbox.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/ui/PanelScene.hpp"
#include "ui/HubPanelController.hpp"

namespace fp {
namespace {

// A room panel of the test's own: a hub with a message label and a content box.
const char* const kRoomPanelJson = R"({
  "name": "RoomPanel",
  "components": [
    {"type": "HubPanelController", "messageText": "Content/Message"},
    {"type": "LayoutRect"}
  ],
  "children": [
    {"name": "Content", "components": [{"type": "LayoutRect", "sizeDelta": [600, 400]}],
     "children": [{"name": "Message", "components": [{"type": "LayoutRect"}, {"type": "Label", "text": "小屋"}]}]}
  ]
})";

// Plays taps against small scene objects and checks what they send, show, log or resize. A test
// builds its objects in the fixture's world, runs one frame so they start, queues a tap and runs
// another frame, after which the effects can be read. Bus traffic lands in inboxes registered
// under mailbox names, and panels appear as children of the canvas. The default screen is 1080 ×
// 1920 pixels and 10 world units high, so one unit is 192 pixels. Two parameterised suites repeat
// the screen-box and marker checks at other screen sizes.
class SceneObjectsTest : public test::PanelScene {
protected:
    // A tappable object: a 1 × 1 box at the world point; (0, 0) is the screen's centre.
    template <class T>
    T& MakeTappable(const std::string& name, Vector2 at = {}) {
        SceneObject& o = world.CreateObject(name);
        o.transform.localPosition = {at.x, at.y, 0};
        o.AddComponent<Box>();
        return o.AddComponent<T>();
    }
    Input& input() { return services.GetInput(); }
};

// Only the HomePanel inbox may receive the message; the Pet inbox is registered just to show that
// nothing goes there.
TEST_F(SceneObjectsTest, NoticeBoardTapSendsRetrieveOnceAndRemovesTheBoard) {
    world.CreateObject("Mediator").AddComponent<Mediator>();
    auto& home = world.CreateObject("Home").AddComponent<test::Inbox>();
    auto& pet = world.CreateObject("Pet").AddComponent<test::Inbox>();
    Mediator::Instance()->RegisterMaibox("HomePanel", &home);
    Mediator::Instance()->RegisterMaibox("Pet", &pet);
    // Held through a Ref because the tap destroys the board: the Ref then tests false, where a
    // plain reference would dangle.
    Ref<SceneObject> board(MakeTappable<BillboardController>("Billboard").Owner());
    Frame();

    // Two taps in one frame: the board is going after the first.
    input().Tap({540, 960});
    // Also a hit: the 1 × 1 box covers pixels 444 to 636 across and 864 to 1056 up, so only the
    // board's own state can keep this tap from sending a second message.
    input().Tap({545, 955});
    Frame();
    ASSERT_EQ(home.messages.size(), 1u);
    EXPECT_EQ(home.messages[0], test::Named("Retrieve"));
    EXPECT_TRUE(pet.messages.empty());
    EXPECT_FALSE(board);

    input().Tap({540, 960});
    Frame();
    EXPECT_EQ(home.messages.size(), 1u);
}

// No Mediator is created here, so the removal must not depend on the message having been
// delivered.
TEST_F(SceneObjectsTest, NoticeBoardWithoutABusIsStillRemoved) {
    Ref<SceneObject> board(MakeTappable<BillboardController>("Billboard").Owner());
    Frame();
    input().Tap({540, 960});
    Frame();
    EXPECT_FALSE(board);
}

TEST_F(SceneObjectsTest, NoticeBoardTapOverTheInterfaceDoesNotReachIt) {
    world.CreateObject("Mediator").AddComponent<Mediator>();
    auto& home = world.CreateObject("Home").AddComponent<test::Inbox>();
    Mediator::Instance()->RegisterMaibox("HomePanel", &home);
    Ref<SceneObject> board(MakeTappable<BillboardController>("Billboard").Owner());
    UiRoot& canvas = MakeCanvas();
    // The 400-pixel image lies over the board's 192-pixel box, so the tap at the centre meets the
    // interface first.
    MakeRect(canvas.Owner(), "Cover", {400, 400}).Owner().AddComponent<Image>();
    Frame();
    input().Tap({540, 960});
    Frame();
    EXPECT_TRUE(home.messages.empty());
    EXPECT_TRUE(board);
}

TEST_F(SceneObjectsTest, RoomTapShowsTheRoomHubWithNoTexts) {
    folder.Write("UI/RoomPanel.json", kRoomPanelJson);
    UiRoot& canvas = MakeCanvas();
    // 540 + 2 × 192 = 924 and 960 + 1 × 192 = 1152.
    MakeTappable<RoomController>("Room", {2, 1});  // (924, 1152) on the screen
    Frame();

    input().Tap({924, 1152});
    Frame();
    ASSERT_EQ(canvas.Owner().Children().size(), 1u);
    SceneObject& panel = *canvas.Owner().Children()[0];
    EXPECT_EQ(panel.name, "RoomPanel");
    auto* hub = panel.GetComponent<HubPanelController>();
    ASSERT_NE(hub, nullptr);
    // The room hands the hub neither texts nor a completion callback, so all three stay unset even
    // though the template has a message label.
    EXPECT_EQ(hub->message, std::nullopt);
    EXPECT_EQ(hub->confirm, std::nullopt);
    EXPECT_FALSE(hub->hubCompletionDelegate);

    // A tap beside the room shows nothing more.
    input().Tap({100, 1800});
    Frame();
    EXPECT_EQ(canvas.Owner().Children().size(), 1u);
}

TEST_F(SceneObjectsTest, RoomWithoutItsPanelTemplateShowsNothing) {
    UiRoot& canvas = MakeCanvas();
    MakeTappable<RoomController>("Room");
    Frame();
    // Starts capturing after the first frame, so the logged path comes from the tap. The template
    // was never written to the test's folder, and the failed load must leave the canvas empty.
    LogCapture log;
    input().Tap({540, 960});
    Frame();
    EXPECT_TRUE(canvas.Owner().Children().empty());
    EXPECT_TRUE(log.ContainsPart("UI/RoomPanel"));
}

// The expected width is 10 × width / height: 1080 × 2400 gives 4.5 units.
struct ScreenCase {
    const char* name;
    int width, height;
    Vector2 expected;  // world size of the whole screen (10 units high)
};

class ScreenBoxTest : public test::PanelScene, public testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenBoxTest, BothComponentsSizeTheirBoxToTheScreen) {
    const ScreenCase& c = GetParam();
    // Set before the components are added, since they measure the screen in the frame that
    // follows.
    Screen::SetSize(c.width, c.height);
    SceneObject& a = world.CreateObject("Trigger");
    a.AddComponent<CameraTrigger>();  // brings its own box
    SceneObject& b = world.CreateObject("Target");
    b.AddComponent<Box>();
    auto& target = b.AddComponent<TargetObject>();
    Frame();

    ASSERT_NE(a.GetComponent<Box>(), nullptr);
    EXPECT_NEAR(a.GetComponent<Box>()->size.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(a.GetComponent<Box>()->size.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(b.GetComponent<Box>()->size.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(b.GetComponent<Box>()->size.y, c.expected.y, 1e-4f);
    EXPECT_EQ(target.mainCamera.Get(), camera);
    EXPECT_EQ(target.screenBox.Get(), b.GetComponent<Box>());
    // World units per 100 pixels: 1000 / 1920 ≈ 0.5208 on the reference screen. Both axes divide
    // by the height because pixels are square.
    EXPECT_NEAR(target.scaleScreenToWorld.x, 100 * 10.0f / static_cast<float>(c.height), 1e-5f);
    EXPECT_NEAR(target.scaleScreenToWorld.y, 100 * 10.0f / static_cast<float>(c.height), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenBoxTest,
                         testing::Values(ScreenCase{"Reference1080x1920", 1080, 1920, {5.625f, 10}},
                                         ScreenCase{"Tall1080x2400", 1080, 2400, {4.5f, 10}},
                                         ScreenCase{"Landscape1920x1080", 1920, 1080, {17.777779f, 10}}),
                         [](const testing::TestParamInfo<ScreenCase>& p) {
                             // Becomes part of the test's name, so it must be unique and hold only
                             // letters, digits and underscores.
                             return std::string(p.param.name);
                         });

TEST_F(SceneObjectsTest, ScreenBoxesWithoutACameraKeepTheirSize) {
    // The frame after this lets the destruction take effect before the components look for a
    // camera. With none found, the boxes keep their 1 × 1 size.
    camera->Owner().Destroy();
    Frame();
    SceneObject& a = world.CreateObject("Trigger");
    a.AddComponent<CameraTrigger>();
    SceneObject& b = world.CreateObject("Target");
    b.AddComponent<Box>();
    auto& target = b.AddComponent<TargetObject>();
    Frame();
    EXPECT_EQ(a.GetComponent<Box>()->size, (Vector2{1, 1}));
    EXPECT_EQ(b.GetComponent<Box>()->size, (Vector2{1, 1}));
    EXPECT_EQ(target.mainCamera.Get(), nullptr);
}

// The logged point is the top right corner of a 9:16 screen as high as the real one. At 1080 ×
// 2400 that is 2400 × 1080 / 1920 = 1350 across, and (1350 − 540) × 10 / 2400 = 3.375 world units.
struct MarkerCase {
    const char* name;
    int width, height;
    const char* logged;
    Vector3 expected;  // world point of the screen point, camera at (0, 0, −10)
};

class TapMarkerTest : public test::PanelScene, public testing::WithParamInterface<MarkerCase> {};

// The two taps land far apart yet must give the same point: where the finger touches does not
// count.
TEST_P(TapMarkerTest, EveryTapMovesTheMarkerToTheVirtualPointAndLogsIt) {
    const MarkerCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    SceneObject& marker = world.CreateObject("Marker");
    marker.AddComponent<PositionController>();
    Frame();
    EXPECT_EQ(marker.WorldPosition(), Vector3{});

    LogCapture log;
    services.GetInput().Tap({10, 10});
    Frame();
    EXPECT_EQ(log.Count(c.logged), 1u);
    EXPECT_NEAR(marker.WorldPosition().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(marker.WorldPosition().y, c.expected.y, 1e-4f);
    EXPECT_EQ(marker.WorldPosition().z, c.expected.z);

    // Moved away, the next tap anywhere brings it back.
    marker.SetWorldPosition({-3, -3, 0});
    services.GetInput().Tap({500, 1500});
    Frame();
    EXPECT_NEAR(marker.WorldPosition().x, c.expected.x, 1e-4f);
    EXPECT_EQ(log.Count(c.logged), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TapMarkerTest,
    testing::Values(MarkerCase{"Reference1080x1920", 1080, 1920, "(1080.0, 1920.0)", {2.8125f, 5, 0}},
                    MarkerCase{"Tall1080x2400", 1080, 2400, "(1350.0, 2400.0)", {3.375f, 5, 0}},
                    MarkerCase{"Half540x960", 540, 960, "(540.0, 960.0)", {2.8125f, 5, 0}}),
    [](const testing::TestParamInfo<MarkerCase>& p) { return std::string(p.param.name); });

TEST_F(SceneObjectsTest, DisabledMarkerIgnoresTaps) {
    SceneObject& marker = world.CreateObject("Marker");
    auto& c = marker.AddComponent<PositionController>();
    Frame();
    // Disabled only after a frame, so the marker has already started when it is told to stop
    // listening.
    c.SetEnabled(false);
    services.GetInput().Tap({10, 10});
    Frame();
    EXPECT_EQ(marker.WorldPosition(), Vector3{});
}

}  // namespace
}  // namespace fp
