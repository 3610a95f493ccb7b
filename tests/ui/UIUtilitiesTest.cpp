// Presenting panels under the right user-interface root, and the size of an
// interface unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Sound.hpp"
#include "host/MessageMailbox.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/Wav.hpp"
#include "tests/ui/PanelScene.hpp"
#include "ui/PanelController.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

using UIUtilitiesTest = test::PanelScene;

// The name matters as well as the order, because the rows below expect a root called BattleCanvas
// to be treated differently from the others.
struct CanvasRoot {
    std::string name;
    int sortingOrder;
};

struct ParentCase {
    const char* label;
    std::vector<CanvasRoot> roots;  // in creation order
    // Creation order fixes this index, so reordering a row's roots means changing it too.
    size_t expected;                // index into roots
};

class PanelParentTest : public test::PanelScene, public testing::WithParamInterface<ParentCase> {};

// Keeps the created objects at the same indexes as the row's roots, so the expected index picks
// the object directly. The panel's real parent and the answer of ChoosePanelParent are both
// checked, which keeps the two from drifting apart.
TEST_P(PanelParentTest, PanelGoesUnderTheChosenRoot) {
    std::vector<SceneObject*> roots;
    for (const CanvasRoot& r : GetParam().roots) roots.push_back(&MakeCanvas(r.name, r.sortingOrder).Owner());

    SceneObject* panel = UIUtilities::PresentPanel("UI/Panel");

    // An assertion rather than an expectation, since the next line dereferences panel.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), roots[GetParam().expected]);
    EXPECT_EQ(UIUtilities::ChoosePanelParent(world), roots[GetParam().expected]);
}

// The rows pin one rule: if the root with the highest order is BattleCanvas it takes the panel,
// otherwise the root with the lowest order does. Among equal orders the first found counts as the
// highest and the last found as the lowest. With X, BattleCanvas and Y all at 4, X is the highest,
// so the panel goes to the lowest, Y, at index 2. With BattleCanvas found first it is itself the
// highest, and index 0 is expected.
INSTANTIATE_TEST_SUITE_P(
    Roots, PanelParentTest,
    testing::Values(
        ParentCase{"BattleCanvasOnTopTakesIt", {{"BattleCanvas", 10}, {"Canvas", 0}}, 0},
        ParentCase{"OtherwiseTheLowestTakesIt", {{"HomeCanvas", 10}, {"Canvas", 0}}, 1},
        ParentCase{"ThreeRootsTheLowestTakesIt", {{"A", 5}, {"B", 3}, {"C", 1}}, 2},
        ParentCase{"OrderCountsNotCreation", {{"C", 1}, {"A", 5}, {"B", 3}}, 0},
        ParentCase{"BattleCanvasBelowTheTopDoesNotCount", {{"Top", 10}, {"BattleCanvas", 5}, {"Low", 0}}, 2},
        ParentCase{"EqualOrdersTheLastFoundIsTheLast", {{"First", 0}, {"Second", 0}}, 1},
        ParentCase{
            "EqualOrdersBattleCanvasFoundFirstIsTheFirst", {{"BattleCanvas", 4}, {"X", 4}, {"Y", 4}}, 0},
        ParentCase{
            "EqualOrdersBattleCanvasFoundLaterIsNotTheFirst", {{"X", 4}, {"BattleCanvas", 4}, {"Y", 4}}, 2},
        ParentCase{"TheOnlyRoot", {{"Only", 7}}, 0}),
    [](const testing::TestParamInfo<ParentCase>& p) { return std::string(p.param.label); });

TEST_F(UIUtilitiesTest, WithoutATaggedRootNothingIsPresented) {
    world.CreateObject("Canvas");  // a root-like object without the tag
    SceneObject& tagged = world.CreateObject("NoRoot");
    tagged.tag = Tag::Canvas;  // tagged, but no UiRoot to draw it

    EXPECT_EQ(UIUtilities::PresentPanel("UI/Panel"), nullptr);
    // A refused call must also leave no object of this name behind in the world.
    EXPECT_EQ(world.Find("Panel"), nullptr);
}

// Covers both ways to a parent, the chosen root and the given one. A valid canvas exists, so only
// the missing template can be the cause of the null result.
TEST_F(UIUtilitiesTest, MissingTemplatePresentsNothing) {
    SceneObject& canvas = MakeCanvas().Owner();

    EXPECT_EQ(UIUtilities::PresentPanel("UI/NoSuchPanel"), nullptr);
    EXPECT_EQ(UIUtilities::PresentPanel("UI/NoSuchPanel", &canvas), nullptr);
    EXPECT_TRUE(canvas.Children().empty());
}

// Left to the choice by order, BattleCanvas at 10 would win over Mine at 5, so this passes only if
// the given parent skips that choice.
TEST_F(UIUtilitiesTest, GivenCanvasIsUsedWhateverTheOrders) {
    MakeCanvas("BattleCanvas", 10);
    SceneObject& mine = MakeCanvas("Mine", 5).Owner();

    EXPECT_EQ(UIUtilities::PresentPanel("UI/Panel", &mine)->Parent(), &mine);
}

// Uses two parents of different sizes, so a panel that kept its template's size, or took the
// screen's size inside the box, would fail.
TEST_F(UIUtilitiesTest, PresentedPanelFillsItsParentWhateverItsTemplateSize) {
    SceneObject& canvas = MakeCanvas().Owner();
    SceneObject& box = MakeRect(canvas, "Box", {600, 800}, {100, 50}).Owner();

    SceneObject* onCanvas = UIUtilities::PresentPanel("UI/Panel", &canvas);
    SceneObject* inBox = UIUtilities::PresentPanel("UI/Panel", &box);

    ASSERT_NE(onCanvas, nullptr);
    ASSERT_NE(inBox, nullptr);
    auto* rect = onCanvas->GetComponent<LayoutRect>();
    // Anchors on opposite corners with a zero sizeDelta tie the panel's edges to its parent's.
    // That is why the same settings give 1080 x 1920 on the canvas and 600 x 800 in the box.
    EXPECT_EQ(rect->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(rect->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(rect->sizeDelta, (Vector2{0, 0}));
    EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 0}));
    EXPECT_EQ(rect->pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(onCanvas->transform.localScale, Vector3::One());

    const Rect screen = rect->ScreenRect();
    EXPECT_FLOAT_EQ(screen.x, 0);
    EXPECT_FLOAT_EQ(screen.y, 0);
    EXPECT_FLOAT_EQ(screen.width, 1080);
    EXPECT_FLOAT_EQ(screen.height, 1920);

    // The position is compared with the box's own rectangle, so the test does not depend on where
    // the box lands on the screen.
    const Rect inner = inBox->GetComponent<LayoutRect>()->ScreenRect();
    const Rect outer = box.GetComponent<LayoutRect>()->ScreenRect();
    EXPECT_FLOAT_EQ(inner.x, outer.x);
    EXPECT_FLOAT_EQ(inner.y, outer.y);
    EXPECT_FLOAT_EQ(inner.width, 600);
    EXPECT_FLOAT_EQ(inner.height, 800);
}

TEST_F(UIUtilitiesTest, PanelControllerRunsOnTheFrameAfterPresentation) {
    MakeCanvas();
    SceneObject* panel = UIUtilities::PresentPanel("UI/Panel");
    auto* controller = panel->GetComponent<PanelController>();

    // A presenter sets the controller up here, before its first frame reads it.
    EXPECT_FALSE(controller->Started());
    // Still empty straight after presentation. The first frame fills it with the LayoutRect of the
    // Content child, so code that runs before that frame cannot use it.
    EXPECT_FALSE(controller->rt);
    Frame();
    EXPECT_TRUE(controller->Started());
    EXPECT_EQ(controller->rt.Get(), panel->FindChild("Content")->GetComponent<LayoutRect>());
}

// Unlike PresentPanel, which stretches the panel over its parent, LoadTemplate puts both anchors
// on the parent's middle. On a 1080 x 1920 canvas the centre is therefore (540, 960).
TEST_F(UIUtilitiesTest, LoadTemplateCentresTheCopyOnItsParent) {
    SceneObject& canvas = MakeCanvas().Owner();

    SceneObject* copy = UIUtilities::LoadTemplate<SceneObject>("UI/Panel", &canvas);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), &canvas);
    auto* rect = copy->GetComponent<LayoutRect>();
    EXPECT_EQ(rect->anchorMin, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->anchorMax, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->sizeDelta, (Vector2{0, 0}));
    EXPECT_EQ(rect->ScreenRect().Center(), (Vector2{540, 960}));
    EXPECT_EQ(copy->transform.localScale, Vector3::One());

    // Without a parent the copy is still made, but it hangs under nothing.
    SceneObject* loose = UIUtilities::LoadTemplate<SceneObject>("UI/Panel");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->Parent(), nullptr);
    EXPECT_EQ(UIUtilities::LoadTemplate<SceneObject>("UI/NoSuchPanel", &canvas), nullptr);
}

TEST_F(UIUtilitiesTest, LoadTemplateOfASoundGivesACopyOfIt) {
    folder.Write("Audio/click.wav", test::Wav(0.5));
    // Drops whatever earlier loads left in the cache, so that the file just written is the one
    // read.
    Sounds::ClearCache();

    std::shared_ptr<Sound> copy = UIUtilities::LoadTemplate<Sound>("Audio/click");

    ASSERT_NE(copy, nullptr);
    // Compares pointers, not contents: the copy must be a different object from the one Sounds
    // hands out.
    EXPECT_NE(copy, Sounds::Load("Audio/click"));
    EXPECT_NEAR(copy->Length(), 0.5, 1e-3);
    EXPECT_EQ(UIUtilities::LoadTemplate<Sound>("Audio/none"), nullptr);
    // Keeps this test's click out of the cache for the tests that follow.
    Sounds::ClearCache();
}

struct ScaleCase {
    const char* label;
    ScaleMode mode;
    // 0 follows the width and 1 the height; values between blend the two ratios.
    float match;
    float scaleFactor;
    int width, height;  // screen pixels
    float scale;        // expected pixels per interface unit
    Vector2 fullSize;   // expected screen size in interface units
};

class UIScaleTest : public test::PanelScene, public testing::WithParamInterface<ScaleCase> {};

TEST_P(UIScaleTest, ScaleAndFullSizeFollowTheFirstRootsScaler) {
    const ScaleCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    Screen::SetDpi(326);  // constant physical size ignores it
    UiRoot& root = MakeCanvas("Canvas", 0);
    auto& scaler = root.Owner().AddComponent<UiScaler>();
    scaler.scaleMode = c.mode;
    scaler.referenceResolution = {1080, 1920};
    scaler.match = c.match;
    scaler.scaleFactor = c.scaleFactor;
    MakeCanvas("Later", 9);  // not the first tagged root: no scaler, not read

    EXPECT_FLOAT_EQ(UIUtilities::GetUIScale(), c.scale);
    const Vector2 full = UIUtilities::GetUIFullSize();
    // The table rounds its sizes to two decimals, hence the tolerance.
    EXPECT_NEAR(full.x, c.fullSize.x, 0.01f);
    EXPECT_NEAR(full.y, c.fullSize.y, 0.01f);
}

// Matching the height gives 2340 / 1920 = 1.21875. The halfway row has ratios 2160 / 1080 = 2 and
// 7680 / 1920 = 4, and expects their geometric mean, the root of 8 or 2.828427, not the average 3.
// Constant pixel size expects 1 / scaleFactor, so 2 gives 0.5, and a factor of 0 is taken as 1
// instead of being divided by. Constant physical size expects 1 although its row sets a factor of
// 3.
INSTANTIATE_TEST_SUITE_P(
    Modes, UIScaleTest,
    testing::Values(
        ScaleCase{"MatchHeight", ScaleMode::ScaleWithScreenSize, 1, 1, 1080, 2340, 1.21875f, {886.15f, 1920}},
        ScaleCase{"MatchWidth", ScaleMode::ScaleWithScreenSize, 0, 1, 1080, 2340, 1, {1080, 2340}},
        ScaleCase{"HalfwayMatch",
                  ScaleMode::ScaleWithScreenSize,
                  0.5f,
                  1,
                  2160,
                  7680,
                  2.828427f,
                  {763.68f, 2715.29f}},
        ScaleCase{"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize, 0, 3, 1080, 2340, 1, {1080, 2340}},
        ScaleCase{"ConstantPixelSizeIsTheReciprocal",
                  ScaleMode::ConstantPixelSize,
                  0,
                  2,
                  1080,
                  1920,
                  0.5f,
                  {2160, 3840}},
        ScaleCase{"ConstantPixelSizeZeroCountsAsOne",
                  ScaleMode::ConstantPixelSize,
                  0,
                  0,
                  1080,
                  1920,
                  1,
                  {1080, 1920}}),
    [](const testing::TestParamInfo<ScaleCase>& p) { return std::string(p.param.label); });

// No scaleMode is set here, so the expected 2340 / 1920 = 1.21875 also relies on a new scaler
// scaling with the screen size.
TEST_F(UIUtilitiesTest, GetUIScaleLogsTheScreenTheReferenceAndTheScale) {
    Screen::SetSize(1080, 2340);
    auto& scaler = MakeCanvas().Owner().AddComponent<UiScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.match = 1;
    LogCapture log;

    UIUtilities::GetUIScale();

    // The whole list is compared, so the order, the number formats and the absence of further
    // messages all count.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"Screen = 1080x2340 referenceResolution = (1080.0, 1920.0)",
                                        "scale = 1.21875"}));
}

TEST_F(UIUtilitiesTest, GetUIScaleWithoutAScalerIsOne) {
    LogCapture log;
    EXPECT_EQ(UIUtilities::GetUIScale(), 1);  // no tagged root at all
    MakeCanvas();
    EXPECT_EQ(UIUtilities::GetUIScale(), 1);  // a root without a scaler
    // Both calls must log their result, including the one that found no root.
    EXPECT_EQ(log.Count("scale = 1"), 2u);
}

}  // namespace
}  // namespace fp
