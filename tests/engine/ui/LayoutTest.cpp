// Layout rectangles computed from their parents, and the scaler's factor.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Picture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiLayout.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

using LayoutTest = test::TestScene;

// Builds small interface trees under a canvas, sets anchors, pivots, sizes and scales by hand, and
// compares the rectangles that come out with numbers worked from the parent. MakeCanvas gives the
// root, MakeRect hangs rectangles below it, and Size is read in interface units while ScreenRect
// is read in pixels. StretchCase and ScalerCase rows feed two parameterized fixtures; the other
// tests each trace one rule. The screen size and DPI are static state, so they are set before a
// canvas is made or measured.
struct StretchCase {
    Vector2 parentSize;
    Vector2 parentPivot;
    Vector2 childSizeBefore;
    Vector2 childPivot;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StretchCase. The pivots are not printed: two rows that differ only there would give the same
// text.
void PrintTo(const StretchCase& c, std::ostream* os) {
    *os << "parent " << c.parentSize.x << "x" << c.parentSize.y << " child " << c.childSizeBefore.x << "x"
        << c.childSizeBefore.y;
}
// WithParamInterface adds just the parameter access. TestWithParam would bring in a second
// testing::Test base beside the one that TestScene already has.
class StretchedChild : public test::TestScene, public testing::WithParamInterface<StretchCase> {};

TEST_P(StretchedChild, FillsItsParentWhateverItsOwnSize) {
    const StretchCase& c = GetParam();
    UiRoot& root = MakeCanvas();
    LayoutRect& parent = MakeRect(root.Owner(), "Parent", c.parentSize, {30, -40});
    parent.pivot = c.parentPivot;
    LayoutRect& child = MakeRect(parent.Owner(), "Panel", c.childSizeBefore, {12, 34});
    child.pivot = c.childPivot;
    // ScreenRect takes the object's own scale into account, so a Stretch that left this half scale
    // in place would fail the comparison with the parent's rectangle.
    child.Owner().transform.localScale = {0.5f, 0.5f, 0.5f};

    child.Stretch();
    EXPECT_EQ(child.Size(), parent.Size());
    EXPECT_EQ(child.ScreenRect(), parent.ScreenRect());
    EXPECT_EQ(child.LocalScale(), Vector3::One());

    // The same by hand, keeping an off-centre pivot: still the parent's area.
    child.pivot = {0.2f, 0.9f};
    // With the anchors on the parent's corners and no offset, the pivot sits at the same fraction
    // of parent and child. Moving it to (0.2, 0.9) therefore shifts both sides of the sum equally
    // and the area stays put.
    EXPECT_EQ(child.ScreenRect(), parent.ScreenRect());
}

INSTANTIATE_TEST_SUITE_P(Parents, StretchedChild,
                         testing::Values(StretchCase{{400, 300}, {0.5f, 0.5f}, {100, 100}, {0.5f, 0.5f}},
                                         StretchCase{{1080, 1920}, {0, 0}, {2000, 5}, {1, 0}},
                                         StretchCase{{10, 700}, {1, 1}, {0, 0}, {0.3f, 0.7f}}),
                         fp::PrintedName{});

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    UiRoot& root = MakeCanvas();  // 1080 x 1920 units, centred on the screen
    LayoutRect& bar = MakeRect(root.Owner(), "Bar", {-100, 80});
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};  // the top edge, full width less 100
    bar.pivot = {0.5f, 1};
    bar.anchoredPosition = {0, -20};
    EXPECT_EQ(bar.Size(), (Vector2{980, 80}));
    // Width is the anchor span plus sizeDelta, 1080 - 100 = 980, and height is 0 + 80. The pivot,
    // top centre, lands at (540, 1920 - 20) = (540, 1900), so the left edge is 540 - 490 = 50 and
    // the bottom edge 1900 - 80 = 1820. Y grows upwards.
    EXPECT_EQ(bar.ScreenRect(), (Rect{50, 1920 - 20 - 80, 980, 80}));

    LayoutRect& icon = MakeRect(bar.Owner(), "Icon", {40, 40});
    icon.anchorMin = icon.anchorMax = {0, 0.5f};
    icon.pivot = {0, 0.5f};
    icon.anchoredPosition = {10, 0};
    icon.Owner().transform.localScale = {2, 2, 1};  // scales about its pivot
    // The anchor is the middle of the bar's left edge, (50, 1860), and the offset moves the pivot
    // to (60, 1860). The scale doubles the 40 x 40 size but not the offset, which is measured in
    // the bar's units, so the icon spans 1820 to 1900 in height.
    EXPECT_EQ(icon.ScreenRect(), (Rect{60, 1820 + 40 - 40, 80, 80}));
}

TEST_F(LayoutTest, SetSizeKeepsTheAnchors) {
    UiRoot& root = MakeCanvas();
    LayoutRect& parent = MakeRect(root.Owner(), "Parent", {400, 200});
    LayoutRect& label = MakeRect(parent.Owner(), "Label", {0, 0});
    label.anchorMin = {0, 0};
    label.anchorMax = {1, 1};
    // SetSize must solve for sizeDelta, since the size of an anchored rectangle is the anchor span
    // plus that delta: 190 - 400 = -210 and 50 - 200 = -150. Widening the parent to 500 then gives
    // 500 - 210 = 290.
    label.SetSize({190, 50});
    EXPECT_EQ(label.Size(), (Vector2{190, 50}));
    EXPECT_EQ(label.sizeDelta, (Vector2{-210, -150}));
    parent.sizeDelta = {500, 200};
    EXPECT_EQ(label.Size(), (Vector2{290, 50})) << "still tied to the parent";
}

TEST_F(LayoutTest, AnOverlayRootCoversTheScreenInInterfaceUnits) {
    Screen::SetSize(1080, 2340);
    UiRoot& root = MakeCanvas();
    auto& scaler = root.Owner().AddComponent<UiScaler>();
    scaler.scaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.match = 1;
    // With match at 1 only the height counts: 2340 / 1920 = 1.21875 pixels per unit. The root is
    // thus 1920 units high and about 886.15 wide, while the stretched child below reports the full
    // screen again in pixels.
    EXPECT_NEAR(UiLayout::LocalRect(root.Owner()).width, 1080 / 1.21875f, 1e-3f);
    EXPECT_NEAR(UiLayout::LocalRect(root.Owner()).height, 1920, 1e-3f);
    LayoutRect& full = MakeRect(root.Owner(), "Full", {0, 0});
    full.Stretch();
    const Rect r = full.ScreenRect();
    EXPECT_NEAR(r.width, 1080, 1e-3f);
    EXPECT_NEAR(r.height, 2340, 1e-3f);
}

TEST_F(LayoutTest, AWorldRootFollowsItsObjectAndTheCamera) {
    SceneObject& display = world.CreateObject("Canvas");
    display.transform.localPosition = {1, 2, 0};
    display.transform.localScale = {0.01f, 0.01f, 1};  // 100 interface units per world unit
    auto& root = display.AddComponent<UiRoot>();
    root.worldSpace = true;
    display.AddComponent<LayoutRect>().sizeDelta = {200, 100};
    LayoutRect& text = MakeRect(display, "Level", {50, 50}, {50, 0});
    // The offset of 50 units is 0.5 world units at scale 0.01, hence x = 1 + 0.5. The world origin
    // is the screen's centre, so the expected centre is (540 + 288, 960 + 384) = (828, 1344) and
    // the width 0.5 x 192 = 96.
    const Rect r = text.ScreenRect();  // centre at world (1.5, 2): 192 px per unit
    EXPECT_NEAR(r.Center().x, 540 + 1.5f * 192, 1e-3f);
    EXPECT_NEAR(r.Center().y, 960 + 2 * 192, 1e-3f);
    EXPECT_NEAR(r.width, 0.5f * 192, 1e-3f);
}

TEST_F(LayoutTest, ANativeSizeIsThePicturesPixelSize) {
    LayoutRect& cell = MakeRect(MakeCanvas().Owner(), "Cell", {10, 10});
    auto& image = cell.Owner().AddComponent<Image>();
    // Called before a picture is set to show that the size is left alone instead of collapsing to
    // zero. Afterwards the size comes from the picture's 128 x 96 rectangle.
    image.SetNativeSize();
    EXPECT_EQ(cell.Size(), (Vector2{10, 10})) << "no picture: unchanged";
    image.picture = std::make_shared<Picture>("UI/fly", "", Rect{0, 0, 128, 96}, 50);
    image.SetNativeSize();
    EXPECT_EQ(cell.Size(), (Vector2{128, 96}));
}

TEST_F(LayoutTest, TaggedRootsAreFoundInCreationOrder) {
    UiRoot& a = MakeCanvas("BattleCanvas", 10);
    SceneObject& untagged = world.CreateObject("Untagged");
    untagged.AddComponent<UiRoot>();
    UiRoot& b = MakeCanvas("Canvas", 0);
    world.CreateObject("TagOnly").tag = UiRoot::kTag;
    // A root needs both the component and the tag: one decoy has only the component, the other
    // only the tag. The canvases are made with 10 and then 0, so sorting by that number in
    // ascending order would swap them and fail here.
    EXPECT_EQ(UiRoot::Tagged(world), (std::vector<UiRoot*>{&a, &b}));
}

// One scaler setup and its factor, filled by position. Fields that the chosen mode does not use
// still need a value; the name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct ScalerCase {
    const char* name;
    ScaleMode mode;
    Vector2 screen;
    float match;
    float scaleFactor;
    // 0 means unknown; the physical mode then falls back to 96, giving 96 / 72.
    float dpi;
    float expected;
};
class ScalerModes : public test::TestScene, public testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerModes, GiveTheirFactor) {
    const ScalerCase& c = GetParam();
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    Screen::SetDpi(c.dpi);
    UiRoot& root = MakeCanvas();
    auto& scaler = root.Owner().AddComponent<UiScaler>();
    scaler.scaleMode = c.mode;
    scaler.referenceResolution = {1080, 1920};
    scaler.match = c.match;
    scaler.scaleFactor = c.scaleFactor;
    EXPECT_NEAR(scaler.ScaleFactor(), c.expected, 1e-5f);
    // The root has to report the same factor as its scaler, because layout measures through the
    // root.
    EXPECT_NEAR(root.Scale(), c.expected, 1e-5f);
}

// On a 1080 x 2340 screen the width ratio is 1 and the height ratio 1.21875. Halfway blends them
// as a geometric mean, sqrt(1 x 1.21875), about 1.104, not as the average 1.109. A pixel-size
// factor of 0 counts as 1, and 144 DPI gives 144 / 72 = 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScalerModes,
    testing::Values(
        ScalerCase{"MatchHeight", ScaleMode::ScaleWithScreenSize, {1080, 2340}, 1, 1, 0, 1.21875f},
        ScalerCase{"MatchWidth", ScaleMode::ScaleWithScreenSize, {1080, 2340}, 0, 1, 0, 1},
        ScalerCase{
            "MatchHalfway", ScaleMode::ScaleWithScreenSize, {1080, 2340}, 0.5f, 1, 0, std::sqrt(1.21875f)},
        ScalerCase{"SmallerScreen", ScaleMode::ScaleWithScreenSize, {540, 960}, 1, 1, 0, 0.5f},
        ScalerCase{"PixelSize", ScaleMode::ConstantPixelSize, {1080, 2340}, 1, 2, 0, 2},
        ScalerCase{"PixelSizeNonPositive", ScaleMode::ConstantPixelSize, {1080, 2340}, 1, 0, 0, 1},
        ScalerCase{"Physical", ScaleMode::ConstantPhysicalSize, {1080, 2340}, 1, 1, 144, 2},
        ScalerCase{"PhysicalUnknownDpi", ScaleMode::ConstantPhysicalSize, {1080, 2340}, 1, 1, 0, 96.0f / 72}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A bad side rejects the whole call: (100, -1) must not leave a width of 100 behind. This test has
// no scene fixture, so it resets the static screen itself, at the start for known defaults and at
// the end for the tests that follow.
TEST(ScreenTest, RefusesANonPositiveSize) {
    Screen::Reset();
    Screen::SetSize(0, 100);
    Screen::SetSize(100, -1);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Screen::Size(), (Vector2{720, 1280}));
    Screen::Reset();
}

}  // namespace
}  // namespace fp
