// The pop and dismiss motions the hub, alert and cage panels share.
#include <gtest/gtest.h>

#include "engine/core/Ref.hpp"
#include "tests/ui/PanelScene.hpp"
#include "ui/PanelController.hpp"
#include "ui/PanelMotions.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

class PanelMotionsTest : public test::PanelScene {
protected:
    void SetUp() override {
        PanelScene::SetUp();
        MakeCanvas();
    }
    SceneObject& Present(const char* path) {
        SceneObject* panel = UIUtilities::PresentPanel(path);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    static Vector3 ContentScale(const SceneObject& root) {
        return root.FindChild("Content")->transform.localScale;
    }
    static Color Backdrop(const SceneObject& root) { return root.GetComponent<Image>()->color; }
    // Closes the panel by its dismiss motion, ending in the controller's Dismiss.
    static void Close(SceneObject& root) {
        auto* controller = root.GetComponent<PanelController>();
        DismissMotion(root, [controller] { controller->Dismiss(); });
    }
};

TEST_F(PanelMotionsTest, PopMotionScalesTheContentAndFadesTheBackdropTogether) {
    SceneObject& root = Present("UI/StillPanel");  // its controller pops nothing itself
    Frames(30);

    PopMotion(root);
    EXPECT_EQ(ContentScale(root), (Vector3{0.5f, 0.5f, 0.5f}));
    test::ExpectColorNear(Backdrop(root), {0, 0, 0, 0});
    Frames(15);
    EXPECT_EQ(ContentScale(root), Vector3::One());
    test::ExpectColorNear(Backdrop(root), test::kBackdrop);
}

TEST_F(PanelMotionsTest, DismissMotionShrinksAndFadesThenRemovesThePanelAtTheEnd) {
    SceneObject& root = Present("UI/Panel");
    Frames(30);  // popped in
    int told = 0;
    root.GetComponent<PanelController>()->panelDismissDelegate.Subscribe([&] { ++told; });
    Ref<SceneObject> panel(root);

    Close(root);
    EXPECT_EQ(ContentScale(root), Vector3::One());

    Frames(7);
    EXPECT_LT(ContentScale(root).x, 1.0f);
    EXPECT_GT(ContentScale(root).x, 0.1f);
    EXPECT_LT(Backdrop(root).a, test::kBackdrop.a);
    EXPECT_GT(Backdrop(root).a, 0.0f);
    EXPECT_FALSE(root.IsDestroying());

    Frames(7);
    EXPECT_FALSE(root.IsDestroying());
    EXPECT_EQ(told, 0);
    Frame();  // 0.25 s: the sequence ends, the panel goes at the end of this frame
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(panel);
}

TEST_F(PanelMotionsTest, DismissDuringThePopJumpsToFullSizeAndShrinksFromThere) {
    SceneObject& root = Present("UI/Panel");
    Frames(2);  // first frame plus one: still popping
    ASSERT_LT(ContentScale(root).x, 1.0f);
    const float alphaAtClose = Backdrop(root).a;
    Ref<SceneObject> panel(root);

    Close(root);
    EXPECT_EQ(ContentScale(root), Vector3::One());
    Frame();
    EXPECT_LT(ContentScale(root).x, 1.0f);      // the pop no longer pulls it up
    EXPECT_LE(Backdrop(root).a, alphaAtClose);  // fades from where it was
    Frames(15);
    EXPECT_FALSE(panel);
}

TEST_F(PanelMotionsTest, WithoutAContentBoxTheMotionsDoNothing) {
    SceneObject& root = Present("UI/BarePanel");
    Frames(30);  // the controller's own fade is over
    bool completed = false;

    PopMotion(root);
    Sequence dismiss = DismissMotion(root, [&] { completed = true; });

    EXPECT_FALSE(dismiss.IsValid());
    test::ExpectColorNear(Backdrop(root), test::kBackdrop);
    Frames(30);
    test::ExpectColorNear(Backdrop(root), test::kBackdrop);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(root.IsDestroying());
}

TEST_F(PanelMotionsTest, ThePanelsPartsAreItsOwnImageAndItsLastChild) {
    SceneObject& root = Present("UI/Panel");
    EXPECT_EQ(PanelBackdrop(root), root.GetComponent<Image>());
    EXPECT_EQ(PanelContentBox(root), root.FindChild("Content")->GetComponent<LayoutRect>());

    SceneObject& bare = Present("UI/BarePanel");
    EXPECT_EQ(PanelContentBox(bare), nullptr);
    EXPECT_EQ(PanelBackdrop(*root.FindChild("Content")), nullptr);
}

}  // namespace
}  // namespace fp
