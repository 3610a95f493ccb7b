// Labels measured with the real interface font.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cstdlib>

#include "engine/sdl/FontFinder.hpp"
#include "engine/sdl/FontSet.hpp"
#include "engine/sdl/TtfTextMeasurer.hpp"
#include "engine/ui/Label.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

// Text is measured with a font found on the machine, so widths are compared within a tolerance or
// with each other. Each test starts SDL_ttf, looks for a font, opens a FontSet on it and builds
// the measurer from that set; TearDown takes these apart in reverse. A second fixture covers the
// font search itself, which an environment variable can steer.
class TtfTextMeasurerTest : public testing::Test {
protected:
    void SetUp() override {
        // TTF_Init returns 0 on success and has to come before a font is opened. A failed ASSERT
        // here skips the test's body, but TearDown still runs.
        ASSERT_EQ(TTF_Init(), 0);
        const auto font = FontFinder::FindCjkFont();
        ASSERT_TRUE(font) << FontFinder::MissingFontMessage();
        fonts = std::make_unique<FontSet>(font->file, font->faceIndex);
        measurer = std::make_unique<TtfTextMeasurer>(*fonts);
    }
    void TearDown() override {
        // The installed measurer is shared by all labels, so it is taken out before the object it
        // points to is destroyed.
        TextMeasurer::Install(nullptr);
        measurer.reset();
        // SDL_ttf needs its fonts closed before TTF_Quit.
        fonts.reset();
        TTF_Quit();
    }
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<TtfTextMeasurer> measurer;
};

TEST_F(TtfTextMeasurerTest, MeasuresChineseCaptionsAtTheirSize) {
    // Thirteen full-width glyphs at 28 pixels.
    const Vector2 s = measurer->MeasureLine({{}, 28}, "青蛙饿了请喂食小虫子谢谢你");
    // 13 × 28 = 364, with 2 pixels allowed for the font's own rounding.
    EXPECT_NEAR(s.x, 13 * 28, 2);
    EXPECT_NEAR(s.y, 33, 2);
    const Vector2 twice = measurer->MeasureLine({{}, 56}, "青蛙饿了请喂食小虫子谢谢你");
    EXPECT_NEAR(twice.x, 2 * s.x, 4);
}

TEST_F(TtfTextMeasurerTest, NarrowTextIsNarrowerAndBoldIsNoNarrower) {
    const float digits = measurer->MeasureLine({{}, 36}, "1234").x;
    const float wide = measurer->MeasureLine({{}, 36}, "金币金币").x;
    EXPECT_LT(digits, wide);
    EXPECT_GE(measurer->MeasureLine({{}, 36, true}, "1234").x, digits);
}

TEST_F(TtfTextMeasurerTest, AnEmptyLineHasTheFontsHeightAndNoSizeMeasuresNothing) {
    const Vector2 empty = measurer->MeasureLine({{}, 30}, "");
    EXPECT_EQ(empty.x, 0);
    EXPECT_GT(empty.y, 30);
    EXPECT_EQ(measurer->MeasureLine({{}, 0}, "金币"), (Vector2{0, 0}));
    // Comparisons with NaN are false, so a plain test for size <= 0 would let this one through.
    EXPECT_EQ(measurer->MeasureLine({{}, std::nanf("")}, "金币"), (Vector2{0, 0}));
}

TEST_F(TtfTextMeasurerTest, LabelsMeasureWithItOnceInstalled) {
    Label label;
    label.fontSize = 40;
    TextMeasurer::Install(measurer.get());
    const float real = label.PreferredWidth("金币: 120");
    EXPECT_FLOAT_EQ(real, measurer->MeasureLine(label.Style(), "金币: 120").x);
    TextMeasurer::Install(nullptr);
    // With nothing installed the label falls back to other widths, so the two results differ.
    EXPECT_NE(label.PreferredWidth("金币: 120"), real);
}

class FontFinderTest : public testing::Test {
protected:
    // The variable belongs to the whole process and would steer the font search of later tests.
    void TearDown() override { unsetenv("FROGPET_FONT"); }
};

TEST_F(FontFinderTest, AFontFileNamedInTheEnvironmentIsTaken) {
    test::TempFolder folder;
    // The text inside is no font and the file is still taken, so the finder doesn't judge the
    // contents.
    const auto file = folder.Write("my.ttf", "not really a font");
    setenv("FROGPET_FONT", file.c_str(), 1);
    const auto found = FontFinder::FindCjkFont();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, file);
    setenv("FROGPET_FONT", (folder.Path() / "missing.ttf").c_str(), 1);
    // A named file that doesn't exist gives no font at all; the search doesn't go on to the
    // installed ones.
    EXPECT_FALSE(FontFinder::FindCjkFont());
}

TEST_F(FontFinderTest, TheMissingFontMessageNamesThePackage) {
    EXPECT_NE(FontFinder::MissingFontMessage().find("fonts-wqy-microhei"), std::string::npos);
}

}  // namespace
}  // namespace fp
