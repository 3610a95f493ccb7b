// Fingers fed by code, and where their taps go: the user interface first,
// then the topmost 2D box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/FingerFilter.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/ScreenDepth.hpp"
#include "engine/render/Box.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TapActions.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

// Feeds fingers into Input by code and checks who receives the resulting taps. Receivers append a
// name to this shared list, so its contents show both who was reached and in what order. The
// fixture builds boxes in the world and buttons on canvases, all on a screen of 1080 x 1920
// pixels; a test queues presses, moves, lifts or taps and then runs Frame() before looking at the
// result. Later tests cover finger filtering, conversion from screen to world points, and
// listeners tied to a component.
std::vector<std::string> gTaps;

// Writes its object's name for every tap it gets.
class TapRecorder : public Component {
protected:
    void OnTap() override { gTaps.push_back(Owner().name); }
};

class InputTest : public test::TestScene {
protected:
    // The list is global and would otherwise carry taps over from an earlier test.
    InputTest() { gTaps.clear(); }
    Input& input = services.GetInput();

    // A 1 x 1 world-unit box centred on the world point; the screen centre
    // (540, 960) is the world origin.
    SceneObject& MakeBox(const std::string& name, Vector3 at = {}) {
        SceneObject& o = world.CreateObject(name);
        o.transform.localPosition = at;
        o.AddComponent<Box>();
        o.AddComponent<TapRecorder>();
        return o;
    }
    // A 200 x 100 button with an image, centred on the screen.
    Button& MakeButton(SceneObject& parent, const std::string& name) {
        LayoutRect& rt = MakeRect(parent, name, {200, 100});
        // The image is what covers things beneath, so it still blocks a box when the button itself
        // is disabled.
        rt.Owner().AddComponent<Image>();
        auto& b = rt.Owner().AddComponent<Button>();
        // The name is captured by value because the handler runs long after this call's argument
        // is gone.
        b.AddTapHandler([name] { gTaps.push_back(name); });
        return b;
    }
    const Vector2 centre{540, 960};
};

TEST_F(InputTest, ATapReachesTheTopmostButtonAndNotTheBoxUnderIt) {
    MakeBox("Pet");
    UiRoot& home = MakeCanvas("Home", 0);
    UiRoot& panel = MakeCanvas("Panel", 10);
    MakeButton(home.Owner(), "FeedButton");
    Button& confirm = MakeButton(panel.Owner(), "ConfirmButton");

    input.Tap(centre);
    Frame();
    // Both buttons fill the same rectangle; the canvas made with 10 lies above the one made with
    // 0.
    EXPECT_EQ(gTaps, (std::vector<std::string>{"ConfirmButton"}));
    EXPECT_EQ(input.LastTap().button.Get(), &confirm);
    EXPECT_EQ(input.LastTap().box.Get(), nullptr);
}

TEST_F(InputTest, AnInactiveButtonTakesNoTapAndWhatLiesBeneathDoes) {
    MakeBox("Pet");
    UiRoot& canvas = MakeCanvas();
    Button& b = MakeButton(canvas.Owner(), "FeedButton");
    // Deactivating the object takes its image away too, unlike disabling only the button further
    // down, so the box is uncovered.
    b.Owner().SetActive(false);

    input.Tap(centre);
    Frame();
    EXPECT_EQ(gTaps, (std::vector<std::string>{"Pet"}));

    b.Owner().SetActive(true);
    b.SetEnabled(false);  // the image still covers the box
    input.Tap(centre);
    Frame();
    // The list was not cleared, so the single Pet is the one from the first tap.
    EXPECT_EQ(gTaps, (std::vector<std::string>{"Pet"})) << "a disabled button runs nothing";
    EXPECT_EQ(input.LastTap().box.Get(), nullptr) << "and its image blocks the box";
}

TEST_F(InputTest, ANonInteractableButtonBlocksTheTapButRunsNothing) {
    MakeBox("Pet");
    Button& b = MakeButton(MakeCanvas().Owner(), "FeedButton");
    b.interactable = false;
    input.Tap(centre);
    Frame();
    EXPECT_TRUE(gTaps.empty());
}

class Panel : public Component {
public:
    void Dismiss() { gTaps.push_back("Dismiss"); }
};

TEST_F(InputTest, HandlersRunInOrderBoundActionsFirst) {
    // Registers the method under a name, so that a button can refer to it as text in tapActions.
    TapActions::Add<Panel>("Dismiss", &Panel::Dismiss);
    UiRoot& canvas = MakeCanvas();
    canvas.Owner().AddComponent<Panel>();
    Button& b = MakeButton(canvas.Owner(), "Close");
    b.AddTapHandler([] { gTaps.push_back("second"); });
    // The returned id is what RemoveTapHandler() needs later.
    const int third = b.AddTapHandler([] { gTaps.push_back("third"); });
    // A throwing handler must be logged and must not stop the handlers after it.
    b.AddTapHandler([] { throw std::runtime_error("boom"); });
    b.AddTapHandler([] { gTaps.push_back("last"); });
    // Targets and actions are parallel lists: entry 0 runs Dismiss on the component found on the
    // canvas object.
    b.tapTargets = {Ref<SceneObject>(&canvas.Owner())};
    b.tapActions = {"Dismiss"};
    b.RemoveTapHandler(third);

    LogCapture log;
    input.Tap(centre);
    Frame();
    // Dismiss comes first although it was bound after the handlers were added; Close is the
    // handler MakeButton() adds, and third was removed.
    EXPECT_EQ(gTaps, (std::vector<std::string>{"Dismiss", "Close", "second", "last"}));
    EXPECT_TRUE(log.ContainsPart("tap handler failed: boom"));
}

TEST_F(InputTest, ATapOnALabelInsideAButtonReachesTheButton) {
    Button& b = MakeButton(MakeCanvas().Owner(), "FeedButton");
    LayoutRect& caption = MakeRect(b.Owner(), "Price", {50, 20});
    caption.Owner().AddComponent<Label>().raycastTarget = true;
    caption.Owner().AddComponent<Image>();
    input.Tap(centre);
    Frame();
    EXPECT_EQ(gTaps, (std::vector<std::string>{"FeedButton"}));
    // The tap lands on the caption, the topmost element, and climbs to the button above it in the
    // tree; uiTarget keeps the element actually hit.
    EXPECT_EQ(input.LastTap().uiTarget.Get(), &caption.Owner());
}

TEST_F(InputTest, TheBoxNearestTheCameraTakesTheTapThenTheHigherDrawingOrder) {
    MakeBox("Far", {0, 0, 2});
    MakeBox("Near", {0, 0, 1});
    // Spans x from 2.5 to 3.5, so a tap at the origin misses it.
    MakeBox("Away", {3, 0, 0});
    input.Tap(centre);
    Frame();
    // The camera looks along positive z from z = -10, so z = 1 is nearer than z = 2.
    EXPECT_EQ(gTaps, (std::vector<std::string>{"Near"}));

    gTaps.clear();
    // Near, Over and Later now share z = 1, so distance cannot decide and the order of 5 does.
    // Later is made last to show that creation order does not outrank it.
    MakeBox("Over", {0, 0, 1}).AddComponent<PictureRenderer>().order = 5;
    MakeBox("Later", {0, 0, 1});
    input.Tap(centre);
    Frame();
    EXPECT_EQ(gTaps, (std::vector<std::string>{"Over"}));
}

TEST_F(InputTest, FingersLiftedThisFrameAreStillListedForOneFrame) {
    input.Press(1, {100, 100});
    Frame();
    ASSERT_EQ(input.Fingers().size(), 1u);
    EXPECT_TRUE(input.Fingers()[0].down);

    input.Move(1, {130, 140});
    Frame();
    const Finger* f = input.FindFinger(1);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->down);
    // The last position is the one from the previous frame, so the difference gives this frame's
    // movement.
    EXPECT_EQ(f->lastScreenPosition, (Vector2{100, 100}));
    EXPECT_EQ(f->screenPosition, (Vector2{130, 140}));

    input.Lift(1, {150, 140});
    Frame();
    f = input.FindFinger(1);
    ASSERT_NE(f, nullptr) << "lifted this frame: still listed";
    EXPECT_TRUE(f->up);
    EXPECT_EQ(f->lastScreenPosition, (Vector2{130, 140}));
    EXPECT_EQ(f->screenPosition, (Vector2{150, 140}));

    Frame();
    // A lifted finger is dropped one frame after the one that reported it.
    EXPECT_TRUE(input.Fingers().empty());
}

TEST_F(InputTest, ADragOrALongPressIsNoTap) {
    MakeBox("Pet");
    int heard = 0;
    input.AddTapListener([&](const Finger&) { ++heard; });

    input.Press(1, centre);
    Frame();
    // The limit is 0.03 * 1920 = 57.6 px, so this counts as a drag however brief it is.
    input.Lift(1, centre + Vector2{0, 200});  // 200 px > 3 % of 1920
    Frame();
    input.Press(2, centre);
    for (int i = 0; i < 40; ++i) Frame();  // 0.67 s > 0.5 s
    input.Lift(2);
    Frame();
    EXPECT_TRUE(gTaps.empty());
    EXPECT_EQ(heard, 0);

    input.Press(3, centre);
    Frame();
    // 20 px is within the 57.6 px limit and the press lasted about one frame, so this one is a
    // tap.
    input.Lift(3, centre + Vector2{20, 0});
    Frame();
    EXPECT_EQ(gTaps, (std::vector<std::string>{"Pet"}));
    EXPECT_EQ(heard, 1);
}

TEST_F(InputTest, TheFilterIgnoresFingersThatStartedOverTheInterface) {
    MakeButton(MakeCanvas().Owner(), "FeedButton");
    input.Press(1, centre);      // on the button
    input.Press(2, {100, 100});  // on the scene
    Frame();
    // Whether a finger started over the interface is settled when it is pressed and kept until it
    // is gone.
    input.Move(1, {100, 500});  // leaving the button changes nothing
    input.Move(2, {200, 300});
    Frame();
    EXPECT_TRUE(input.FindFinger(1)->startedOverGui);

    FingerFilter filter;
    const auto fingers = filter.Get(input);
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0].index, 2);
    EXPECT_EQ(Finger::ScreenCenter(fingers), (Vector2{200, 300}));
    EXPECT_EQ(Finger::LastScreenCenter(fingers), (Vector2{100, 100}));

    filter.ignoreStartedOverGui = false;
    // With both fingers counted the centre is their mean: (100 + 200) / 2 = 150 and (500 + 300) /
    // 2 = 400.
    EXPECT_EQ(Finger::ScreenCenter(filter.Get(input)), (Vector2{150, 400}));
    // Two fingers are down, so requiring one yields an empty list rather than the first finger.
    filter.requiredFingerCount = 1;
    EXPECT_TRUE(filter.Get(input).empty());
}

TEST_F(InputTest, ScreenDepthConvertsPointsAndPairsOnThePlane) {
    ScreenDepth depth;  // plane z = 0 through the main camera
    // 1920 px show 10 world units, so 192 px make one unit.
    const Vector3 p = depth.Convert({540 + 192, 960});
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_EQ(p.z, 0);
    // 1080 / 192 = 5.625 and 1920 / 192 = 10.
    const Vector3 d = depth.ConvertDelta({0, 0}, {1080, 1920});
    EXPECT_NEAR(d.x, 5.625f, 1e-5f);
    EXPECT_NEAR(d.y, 10, 1e-5f);

    // In this mode depth is the plane's z, and -20 lies behind the camera at -10. TryConvert()
    // reports that as no value, while Convert() and ConvertDelta() fall back to zero.
    depth.depth = -20;  // behind the camera: no point
    EXPECT_FALSE(depth.TryConvert({1, 1}).has_value());
    EXPECT_EQ(depth.Convert({1, 1}), (Vector3{}));
    EXPECT_EQ(depth.ConvertDelta({0, 0}, {100, 100}), (Vector3{}));

    // Depth now counts from the camera: -10 + 0.3 = -9.7.
    depth.mode = ScreenDepth::Mode::CameraDistance;
    depth.depth = 0.3f;
    EXPECT_NEAR(depth.Convert({540, 960}).z, -9.7f, 1e-5f);
}

TEST_F(InputTest, AListenerBoundToAComponentGoesWithIt) {
    SceneObject& marker = world.CreateObject("Marker");
    auto& owner = marker.AddComponent<TapRecorder>();
    std::vector<Vector2> heard;
    // Passing the component ties the listener's life to it, so no explicit removal is needed.
    input.AddTapListener(owner, [&](const Finger& f) { heard.push_back(f.screenPosition); });

    input.Tap({10, 20});
    Frame();
    marker.Destroy();
    Frame();
    input.Tap({30, 40});
    Frame();
    EXPECT_EQ(heard, (std::vector<Vector2>{{10, 20}}));
}

TEST_F(InputTest, ScreenPointOfAnObjectTapsIt) {
    SceneObject& pet = MakeBox("Pet", {1, 2, 0});
    Button& b = MakeButton(MakeCanvas().Owner(), "FeedButton");
    // The offset is from the screen centre: 540 - 300 = 240 and 960 - 600 = 360.
    b.Owner().GetComponent<LayoutRect>()->anchoredPosition = {-300, -600};
    const auto petPoint = Input::ScreenPointOf(pet);
    const auto buttonPoint = Input::ScreenPointOf(b.Owner());
    ASSERT_TRUE(petPoint && buttonPoint);
    EXPECT_EQ(*buttonPoint, (Vector2{240, 360}));

    input.Tap(*petPoint);
    input.Tap(*buttonPoint);
    // Both taps are handled in this one frame, in the order they were fed.
    Frame();
    EXPECT_EQ(gTaps, (std::vector<std::string>{"Pet", "FeedButton"}));
}

}  // namespace
}  // namespace fp
