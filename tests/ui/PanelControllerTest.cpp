// The plain panel: content pop and backdrop fade on its first frame, and
// Dismiss telling its subscribers before removing the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/ui/Button.hpp"
#include "tests/ui/PanelScene.hpp"
#include "ui/PanelController.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

// A plain panel whose close control is bound to the controller's Dismiss.
const char* const kClosingPanelJson = R"({
  "name": "ClosingPanel",
  "components": [{"type": "PanelController"}, {"type": "LayoutRect"}, {"type": "Image"}],
  "children": [{"name": "Content", "components": [{"type": "LayoutRect", "sizeDelta": [500, 400]}],
    "children": [{"name": "Close", "components": [
      {"type": "LayoutRect", "sizeDelta": [100, 100], "anchoredPosition": [200, 150]},
      {"type": "Image"}, {"type": "Button", "tapTargets": ["."], "tapActions": ["Dismiss"]}]}]}]
})";

// Steps frames by hand at 1/60 s each, so every check falls at a known moment of the 0.25 s
// motions.
class PanelControllerTest : public test::PanelScene {
protected:
    // The base setup has to come first: it registers the component types and sets the asset root
    // to the folder that receives the extra template here.
    void SetUp() override {
        PanelScene::SetUp();
        MakeCanvas();
        folder.Write("UI/ClosingPanel.json", kClosingPanelJson);
    }
    PanelController& Present(const char* path) {
        SceneObject* panel = UIUtilities::PresentPanel(path);
        EXPECT_NE(panel, nullptr);
        return *panel->GetComponent<PanelController>();
    }
    // Needs a child named Content, so it cannot be called for the bare panel, which has no
    // children.
    static Vector3 ContentScale(const PanelController& c) {
        return c.Owner().FindChild("Content")->transform.localScale;
    }
    static Color Backdrop(const PanelController& c) { return c.Owner().GetComponent<Image>()->color; }
};

TEST_F(PanelControllerTest, FirstFramePopsTheLastChildAndFadesTheBackdropIn) {
    PanelController& panel = Present("UI/Panel");

    Frame();  // first frame: both motions start at their start values
    // The template also has a Title child before Content, so this shows that the last child is
    // bound and not the first.
    EXPECT_EQ(panel.rt.Get(), panel.Owner().FindChild("Content")->GetComponent<LayoutRect>());
    EXPECT_EQ(panel.image.Get(), panel.Owner().GetComponent<Image>());
    EXPECT_EQ(ContentScale(panel), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(panel.Owner().FindChild("Title")->transform.localScale,
              Vector3::One());  // only the last child pops
    // All four channels start at zero, so the colour fades in from transparent black and not just
    // from zero alpha.
    test::ExpectColorNear(Backdrop(panel), {0, 0, 0, 0});

    // Seven frames are about 0.117 s, near the middle of the motion. Only strict bounds are
    // checked, so the test does not depend on the shape of the easing.
    Frames(7);
    EXPECT_GT(ContentScale(panel).x, 0.5f);
    EXPECT_LT(ContentScale(panel).x, 1.0f);
    EXPECT_GT(Backdrop(panel).a, 0.0f);
    EXPECT_LT(Backdrop(panel).a, test::kBackdrop.a);

    Frames(7);
    EXPECT_LT(ContentScale(panel).x, 1.0f);  // 14 frames after the first: not yet 0.25 s
    // This is the fifteenth frame after the first, 15/60 = 0.25 s, so both motions have to land on
    // their end values.
    Frame();
    EXPECT_EQ(ContentScale(panel), Vector3::One());
    test::ExpectColorNear(Backdrop(panel), test::kBackdrop);
}

TEST_F(PanelControllerTest, WithPopTurnedOffTheContentShowsAtOnceAndTheBackdropStillFades) {
    PanelController& panel = Present("UI/StillPanel");
    EXPECT_FALSE(panel.popAnimationEnabled);

    Frame();
    // The content box is still bound with the pop turned off; only its motion is skipped.
    EXPECT_TRUE(panel.rt);
    EXPECT_EQ(ContentScale(panel), Vector3::One());
    test::ExpectColorNear(Backdrop(panel), {0, 0, 0, 0});

    Frames(7);
    EXPECT_EQ(ContentScale(panel), Vector3::One());
    EXPECT_LT(Backdrop(panel).a, test::kBackdrop.a);
    Frames(8);  // 0.25 s after the first frame
    test::ExpectColorNear(Backdrop(panel), test::kBackdrop);
}

TEST_F(PanelControllerTest, PanelWithoutChildrenStillFadesItsBackdropIn) {
    PanelController& panel = Present("UI/BarePanel");

    Frame();
    EXPECT_FALSE(panel.rt);
    test::ExpectColorNear(Backdrop(panel), {0, 0, 0, 0});
    panel.PopAnimation();  // no content box: nothing
    Frames(15);
    test::ExpectColorNear(Backdrop(panel), test::kBackdrop);
    // With no content box to scale, the root must not be scaled in its place.
    EXPECT_EQ(panel.Owner().transform.localScale, Vector3::One());
}

TEST_F(PanelControllerTest, PopAnimationCanBeRunAgain) {
    PanelController& panel = Present("UI/Panel");
    // Thirty frames run well past the first pop, so the drop back to half size can only come from
    // the second call.
    Frames(30);

    panel.PopAnimation();
    // No frame has run since the call, so the call itself sets the start scale.
    EXPECT_EQ(ContentScale(panel), (Vector3{0.5f, 0.5f, 0.5f}));
    Frames(15);
    EXPECT_EQ(ContentScale(panel), Vector3::One());
}

TEST_F(PanelControllerTest, DismissTellsSubscribersInOrderThenRemovesThePanel) {
    PanelController& panel = Present("UI/Panel");
    Frame();
    std::vector<std::string> calls;
    panel.panelDismissDelegate.Subscribe([&] { calls.push_back("first"); });
    auto leaving = panel.panelDismissDelegate.Subscribe([&] { calls.push_back("left"); });
    panel.panelDismissDelegate.Subscribe([&] { calls.push_back("second"); });
    panel.panelDismissDelegate.Subscribe([&] { calls.push_back("third"); });
    EXPECT_TRUE(panel.panelDismissDelegate.Unsubscribe(leaving));
    // A token works once: the second removal finds no subscriber and reports false.
    EXPECT_FALSE(panel.panelDismissDelegate.Unsubscribe(leaving));
    // The Ref turns empty once the object is destroyed, so it can be tested after the panel
    // reference has become unusable.
    Ref<SceneObject> root(panel.Owner());

    panel.Dismiss();
    panel.Dismiss();  // a second close in the same frame tells nobody again

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(root->IsDestroying());
    Frame();
    EXPECT_FALSE(root);
}

TEST_F(PanelControllerTest, DismissWithoutSubscribersRemovesThePanel) {
    PanelController& panel = Present("UI/Panel");
    Ref<SceneObject> root(panel.Owner());
    panel.Dismiss();
    Frame();
    EXPECT_FALSE(root);
}

TEST_F(PanelControllerTest, ATapOnACloseControlBoundToDismissClosesThePanel) {
    PanelController& panel = Present("UI/ClosingPanel");
    Ref<SceneObject> root(panel.Owner());
    int told = 0;
    panel.panelDismissDelegate.Subscribe([&] { ++told; });
    // One first frame plus the fifteen of the pop, so the close control is at full size and in its
    // final place when its screen point is taken.
    Frames(16);
    LogCapture log;
    const auto at = Input::ScreenPointOf(*root->FindChild("Content/Close"));
    ASSERT_TRUE(at);
    services.GetInput().Tap(*at);
    Frame();
    EXPECT_FALSE(log.ContainsPart("no tap action"));
    EXPECT_EQ(told, 1);
    // The frame that handles the tap may have removed the panel already or only marked it; both
    // are accepted here, and the next frame must finish the removal.
    EXPECT_TRUE(!root || root->IsDestroying());
    Frame();
    EXPECT_FALSE(root);
}

TEST_F(PanelControllerTest, SubscriberMayUnsubscribeItselfWhileBeingTold) {
    PanelDismissEvent event;
    int told = 0;
    // Declared before subscribing because the callback captures it by reference, and its real
    // value is known only once Subscribe has returned.
    PanelDismissEvent::Token self = 0;
    self = event.Subscribe([&] {
        ++told;
        event.Unsubscribe(self);
    });
    event.Subscribe([&] { ++told; });

    event.Invoke();
    // One call from each subscriber: removing the first during the round must not make the event
    // skip the second, which is then the only one left.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace fp
