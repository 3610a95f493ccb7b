// Picture resources: the pixel rectangle and pixels per unit read from the
// file header, and what a renderer makes of them.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

// Writes small picture files into a temporary assets root, loads them by name without the
// extension, and checks the size, scale and pivot read from them. The fixture points Assets at its
// folder and empties the picture cache on both sides of a test, because both are shared by the
// whole process. SvgSize runs one test per SvgCase on top of that fixture. The renderer test at
// the end needs no file: it builds a Picture by hand and checks the world rectangle that its
// object's position, scale and flip give it.
class PictureTest : public testing::Test {
protected:
    void SetUp() override {
        Assets::SetRoot(folder.Path());
        // Several tests could use the same picture name, and a picture cached by an earlier one
        // would hide the file written here.
        Pictures::ClearCache();
    }
    void TearDown() override {
        Assets::ResetRoot();
        Pictures::ClearCache();
    }
    test::TempFolder folder;
};

// The text is the whole content of the file; the other fields are what the loaded picture must
// report.
struct SvgCase {
    const char* name;
    std::string text;
    Vector2 pixels;
    float pixelsPerUnit;
    Vector2 pivot;
};

class SvgSize : public PictureTest, public testing::WithParamInterface<SvgCase> {};

TEST_P(SvgSize, ComesFromTheRootElement) {
    folder.Write("UI/pic.svg", GetParam().text);
    const auto p = Pictures::Load("UI/pic");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Path(), "UI/pic");
    EXPECT_NEAR(p->PixelSize().x, GetParam().pixels.x, 1e-4f);
    EXPECT_NEAR(p->PixelSize().y, GetParam().pixels.y, 1e-4f);
    EXPECT_EQ(p->PixelsPerUnit(), GetParam().pixelsPerUnit);
    EXPECT_EQ(p->Pivot(), GetParam().pivot);
}

// Rows without the data attributes expect 100 pixels per unit and a pivot at the centre. One inch
// is 96 pixels, and 72pt is 72 / 72 * 96 = 96. In PreambleAndMetadata the svg tag inside the
// comment must be passed over, or the size would be 1 x 1.
INSTANTIATE_TEST_SUITE_P(
    Files, SvgSize,
    testing::Values(SvgCase{"Plain",
                            R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="256"/>)",
                            {512, 256},
                            100,
                            {0.5f, 0.5f}},
                    SvgCase{"Px", R"(<svg width="64px" height='32px'></svg>)", {64, 32}, 100, {0.5f, 0.5f}},
                    // 96 dpi, as the rasteriser sizes it; fractions of a pixel are cut.
                    SvgCase{"Units", R"(<svg width="1in" height="72pt"/>)", {96, 96}, 100, {0.5f, 0.5f}},
                    SvgCase{"ViewBox", R"(<svg viewBox="0 0 300 150"/>)", {300, 150}, 100, {0.5f, 0.5f}},
                    SvgCase{"PercentFallsBackToViewBox",
                            R"(<svg width="100%" height="100%" viewBox="0,0,40,20"/>)",
                            {40, 20},
                            100,
                            {0.5f, 0.5f}},
                    SvgCase{
                        "PreambleAndMetadata",
                        "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n<!DOCTYPE svg>\n"
                        "<svg width=\"200\" height=\"400\" data-pixels-per-unit=\"200\" data-pivot=\"0.5 "
                        "0\"><rect/></svg>",
                        {200, 400},
                        200,
                        {0.5f, 0}},
                    SvgCase{"QuotedGreaterThan",
                            R"(<svg data-note="a > b" width="10" height="20"/>)",
                            {10, 20},
                            100,
                            {0.5f, 0.5f}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PictureTest, PngSizeComesFromItsHeader) {
    // The length is given because the bytes hold zeros, at which a plain C string would end: 8 of
    // signature, 4 of chunk length, 4 of chunk name, 4 each of width and height, and 5 more make
    // 29. The width 00 00 01 2C is 256 + 44 = 300, the height 64 hex is 100. No pixel data
    // follows, so the size has to come from the header alone.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x2c\0\0\0\x64\x08\x06\0\0\0", 29);
    folder.Write("Pet/frog.png", png);
    const auto p = Pictures::Load("Pet/frog");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PixelSize(), (Vector2{300, 100}));
    EXPECT_EQ(p->WorldSize(), (Vector2{3, 1}));
}

TEST_F(PictureTest, MissingAndSizelessPicturesLoadAsNone) {
    LogCapture log;
    EXPECT_EQ(Pictures::Load("UI/none"), nullptr);
    EXPECT_FALSE(log.HasError()) << "a missing picture is not an error";

    folder.Write("UI/bad.svg", "<svg><rect/></svg>");
    folder.Write("UI/empty.svg", R"(<svg width="0" height="10"/>)");
    folder.Write("UI/text.svg", "not a picture");
    EXPECT_EQ(Pictures::Load("UI/bad"), nullptr);
    EXPECT_EQ(Pictures::Load("UI/empty"), nullptr);
    EXPECT_EQ(Pictures::Load("UI/text"), nullptr);
    // A file that is there but gives no size is reported, unlike one that is missing.
    EXPECT_EQ(log.Count("picture UI/bad has no readable size"), 1u);
    EXPECT_EQ(Pictures::Load("../outside"), nullptr);
}

TEST_F(PictureTest, AFileIsReadOnceAndShared) {
    folder.Write("UI/a.svg", R"(<svg width="10" height="10"/>)");
    const auto first = Pictures::Load("UI/a");
    // Compares the pointers, so an equal picture read a second time would not pass.
    EXPECT_EQ(Pictures::Load("UI/a"), first);
}

TEST(PictureRendererTest, WorldRectFollowsPivotScaleAndFlip) {
    World world;
    SceneObject& o = world.CreateObject("Frog");
    o.transform.localPosition = {1, 2, 0};
    o.transform.localScale = {2, 2, 1};
    auto& r = o.AddComponent<PictureRenderer>();
    // 200 x 100 pixels at 100 per unit: 2 x 1 world units, pivot at the bottom-left quarter.
    r.picture = std::make_shared<Picture>("Pet/frog", "", Rect{0, 0, 200, 100}, 100, Vector2{0.25f, 0});
    // Scaled by 2, the picture is 4 x 2 units. The pivot lies a quarter of the width in, 1 unit,
    // so the left edge is at 1 - 1 = 0 and the bottom stays at 2.
    EXPECT_EQ(r.WorldRect(), (Rect{0, 2, 4, 2}));
    r.flipX = true;  // mirrored about the pivot
    // Unflipped, the picture runs 1 unit to the left of x = 1 and 3 to the right; mirrored it runs
    // 3 to the left, from -2 to 2.
    EXPECT_EQ(r.WorldRect(), (Rect{-2, 2, 4, 2}));
}

}  // namespace
}  // namespace fp
