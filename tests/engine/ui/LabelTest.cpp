// Text labels: finding the first one, measuring preferred widths, rich
// markup; and the slider's value.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.hpp"
#include "engine/ui/RichLabel.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextMeasurer.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

using LabelTest = test::TestScene;

// The search goes by place in the tree, not by when a label was added: Price gets its label first,
// yet the one on Deep is found. A RichLabel counts as a label too. Each object is looked at before
// its children, and an object with no label in its subtree gives null.
TEST_F(LabelTest, TheFirstLabelIsFoundOnTheObjectThenDepthFirst) {
    SceneObject& button = world.CreateObject("FeedButton");
    SceneObject& icon = world.CreateObject("Icon", &button);
    SceneObject& deep = world.CreateObject("Deep", &icon);
    SceneObject& price = world.CreateObject("Price", &button);
    auto& priceLabel = price.AddComponent<Label>();
    auto& deepLabel = deep.AddComponent<RichLabel>();

    EXPECT_EQ(Label::FindFirst(button), &deepLabel)
        << "the first child's subtree comes before the second child";
    deep.SetActive(false);
    EXPECT_EQ(Label::FindFirst(button), &deepLabel) << "inactive objects count";
    auto& own = button.AddComponent<Label>();
    EXPECT_EQ(Label::FindFirst(button), &own) << "the object itself first";
    EXPECT_EQ(Label::FindFirst(price), &priceLabel);
    EXPECT_EQ(Label::FindFirst(icon), &deepLabel);
    EXPECT_EQ(Label::FindFirst(world.CreateObject("Empty")), nullptr);
}

struct WidthCase {
    const char* name;
    std::string text;
    float fontSize;
    // An area of zero size sets no limit, so just newlines make new lines.
    Vector2 area;
    Vector2 expected;
};
// TestScene already brings in testing::Test. WithParamInterface adds the parameter alone, where
// TestWithParam would bring in a second copy of that base.
class PreferredSize : public test::TestScene, public testing::WithParamInterface<WidthCase> {};

TEST_P(PreferredSize, FollowsTheFixedMeasurer) {
    auto& label = world.CreateObject("Label").AddComponent<Label>();
    label.fontSize = GetParam().fontSize;
    const Vector2 size = label.PreferredSize(GetParam().text, GetParam().area);
    EXPECT_NEAR(size.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().expected.y, 1e-4f);
}

// "Cancel" at 20 is 6 × 10 = 60 wide and 20 × 1.2 = 24 high. Ten wide characters at 100 fit four
// to a line of 400, so they take three lines, 3 × 120 = 360 high; the area's height of 50 does not
// cut them. A newline at the end adds an empty line, which makes 3 × 12 = 36 in "Lines". Bytes
// that are not UTF-8 count as narrow characters: 3 × 5 = 15.
INSTANTIATE_TEST_SUITE_P(
    Texts, PreferredSize,
    testing::Values(WidthCase{"Ascii", "Cancel", 20, {}, {60, 24}},
                    WidthCase{"Chinese", "确定", 28, {}, {56, 33.6f}},
                    WidthCase{"Mixed", "OK确定!", 20, {}, {70, 24}},
                    WidthCase{"Lines", "ab\n确定确定\n", 10, {}, {40, 36}},
                    WidthCase{"Empty", "", 10, {}, {0, 12}},
                    WidthCase{"FitsTheArea", "确定", 28, {400, 50}, {56, 33.6f}},
                    WidthCase{"WrapsInTheArea", "确定确定确定确定确定", 100, {400, 50}, {400, 360}},
                    WidthCase{"NotUtf8", std::string("a\xff\xc3"), 10, {}, {15, 12}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LabelTest, WithoutWrappingTheAreaDoesNotLimit) {
    auto& label = world.CreateObject("Label").AddComponent<Label>();
    label.wrap = false;
    label.fontSize = 100;
    // Ten wide characters at 100 stay on one line, 1000 wide, although the area is 400.
    EXPECT_EQ(label.PreferredWidth("确定确定确定确定确定", {400, 50}), 1000);
}

// Counts bytes and gives each a full font size. That is twice the fixed width of a narrow
// character, so a test can tell which measurer was asked.
class Monospace final : public TextMeasurer {
public:
    Vector2 MeasureLine(const TextStyle& style, std::string_view s) const override {
        return {static_cast<float>(s.size()) * style.fontSize, style.fontSize};
    }
};

TEST_F(LabelTest, AnInstalledMeasurerIsUsed) {
    Monospace mono;
    TextMeasurer::Install(&mono);
    auto& label = world.CreateObject("Label").AddComponent<Label>();
    label.fontSize = 10;
    label.text = "abc";
    const float width = label.PreferredWidth();
    // The measurer is a local object, so it is taken out before it goes out of scope and before
    // the checks.
    TextMeasurer::Install(nullptr);
    EXPECT_EQ(width, 30);
    // Back on the fixed widths, the same three letters take 3 × 5 = 15 instead of 3 × 10 = 30.
    EXPECT_EQ(label.PreferredWidth(), 15);
}

TEST_F(LabelTest, RichMarkupBecomesStyledRuns) {
    auto& label = world.CreateObject("Bubble").AddComponent<RichLabel>();
    label.fontSize = 20;
    label.color = {1, 1, 1, 1};
    // The size tag opens inside the colour, so "big" is both red and 40. The space after the
    // closing colour tag is a run of its own, because it lies between two styles.
    label.text = "Lv <b>5</b>: <color=#ff0000>hot <size=40>big</size></color> <i>x</i> a<b";
    const auto runs = label.Runs();
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[0].text, "Lv ");
    EXPECT_EQ(runs[1].text, "5");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, ": ");
    EXPECT_EQ(runs[3].text, "hot ");
    EXPECT_EQ(runs[3].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[4].text, "big");
    EXPECT_EQ(runs[4].fontSize, 40);
    EXPECT_EQ(runs[4].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[5].text, " ");
    EXPECT_EQ(runs[6].text, "x");
    EXPECT_TRUE(runs[6].italic);
    EXPECT_EQ(runs[7].text, " a<b") << "an unclosed '<' is text";
    // The plain text is the runs' texts joined, so the lone '<' is in it too.
    EXPECT_EQ(label.PlainText(), "Lv 5: hot big x a<b");
}

TEST_F(LabelTest, UnknownTagsAreShownAndClosingTagsUndoOnlyTheirOwn) {
    auto& label = world.CreateObject("Bubble").AddComponent<RichLabel>();
    // Tags that aren't understood stay as text and join the first run together with "a" and "b".
    // The blue tag opens inside the size tag, but the size is closed first: "c" is 10 and blue,
    // "d" is back to 36 and still blue, "e" has neither. The closing b tag has nothing to close
    // and disappears.
    label.text = "<u>a</u><color=nope>b<size=10><color=blue>c</size>d</color>e</b>";
    EXPECT_EQ(label.PlainText(), "<u>a</u><color=nope>bcde");
    const auto runs = label.Runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].text, "c");
    EXPECT_EQ(runs[1].fontSize, 10);
    EXPECT_EQ(runs[1].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[2].text, "d");
    EXPECT_EQ(runs[2].fontSize, 36) << "closing size keeps the colour opened inside it";
    EXPECT_EQ(runs[2].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[3].color, label.color);
}

TEST_F(LabelTest, RichWidthsMeasureTheTextWithoutItsMarkup) {
    auto& label = world.CreateObject("Bubble").AddComponent<RichLabel>();
    label.fontSize = 20;
    // "ab" at 20 is 2 × 10 = 20 wide and the wide character at 40 adds 40. Markup counted as text
    // would make it far wider.
    EXPECT_EQ(label.PreferredWidth("<b>ab</b><size=40>确</size>"), 20 + 40);
    // A size in percent is taken of the label's own size: half of 20 is 10, so the second line is
    // 12 high under one of 24.
    EXPECT_EQ(label.PreferredSize("a\n<size=50%>bb</size>").y, 24 + 12);
}

TEST_F(LabelTest, ASliderKeepsToZeroToOneAndDrivesItsFill) {
    LayoutRect& bar = MakeRect(MakeCanvas().Owner(), "Bar", {400, 20});
    LayoutRect& fill = MakeRect(bar.Owner(), "Fill", {0, 0});
    // Anchors from 0 to 1 with a size of 0 make the fill as large as the bar at first.
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    auto& slider = bar.Owner().AddComponent<Slider>();
    slider.fillRect = &fill;

    slider.SetValue(0.25f);
    // A quarter of the bar's 400.
    EXPECT_EQ(fill.Size().x, 100);
    slider.SetValue(7);
    EXPECT_EQ(slider.value, 1);
    // NaN compares false with both bounds, so a plain clamp would let it through; it becomes 0.
    slider.SetValue(NAN);
    EXPECT_EQ(slider.value, 0);

    // Writing the field goes past SetValue, so the fill doesn't follow until the next frame: half
    // of 400 is 200.
    slider.value = 0.5f;  // as a tween writes it
    Frame();
    EXPECT_EQ(fill.Size().x, 200);
    slider.value = -3;
    // The field itself may be out of range after a direct write; Value() limits it on reading.
    EXPECT_EQ(slider.Value(), 0);
}

}  // namespace
}  // namespace fp
