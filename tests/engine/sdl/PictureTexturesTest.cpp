// Pictures rasterised per drawn size, in steps, and let go when unused.
#include <gtest/gtest.h>

#include "engine/render/PictureRenderer.hpp"
#include "tests/engine/sdl/SdlScene.hpp"

namespace fp {
namespace {

struct StepCase {
    const char* name;
    float scale;
    float rounded;
};

class ScaleSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ScaleSteps, RoundUp) {
    EXPECT_NEAR(PictureTextures::RoundScale(GetParam().scale), GetParam().rounded, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PictureTextures, ScaleSteps,
                         testing::Values(StepCase{"Native", 1, 1}, StepCase{"JustAbove", 1.01f, 1.18921f},
                                         StepCase{"Half", 0.5f, 0.5f}, StepCase{"Twice", 2, 2},
                                         StepCase{"BetweenSteps", 1.3f, 1.41421f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class PictureTexturesTest : public test::SdlScene {};

TEST_F(PictureTexturesTest, APictureGrowingInATweenIsRasterisedAFewTimes) {
    auto p = WritePicture("pet", test::SvgRect(50, 50, "#7CC35A"));
    PictureTextures& textures = drawer->Pictures();
    for (int i = 0; i <= 100; ++i) {
        const float side = 20 + 3.8f * static_cast<float>(i);  // 20 → 400 pixels
        const auto t = textures.Get(*p, side, side);
        ASSERT_NE(t.texture, nullptr);
        EXPECT_GE(t.width, static_cast<int>(side));              // never drawn blown up
        EXPECT_LE(t.width, static_cast<int>(side * 1.19f) + 2);  // one step up at most, whole pixels
        textures.EndFrame();
    }
    EXPECT_LE(textures.Count(), 19u);  // log2(20) × 4 steps, not 101
}

TEST_F(PictureTexturesTest, ATextureNotDrawnForAWhileIsLetGo) {
    auto p = WritePicture("pet", test::SvgRect(50, 50, "#7CC35A"));
    world.CreateObject("Pet").AddComponent<PictureRenderer>().picture = p;
    Draw();
    EXPECT_EQ(drawer->Pictures().Count(), 1u);
    world.Find("Pet")->SetActive(false);
    for (uint64_t i = 0; i < PictureTextures::kIdleFrames; ++i) Draw();
    EXPECT_EQ(drawer->Pictures().Count(), 1u);
    Draw();
    Draw();
    EXPECT_EQ(drawer->Pictures().Count(), 0u);
}

TEST_F(PictureTexturesTest, AHugeDrawingIsCappedAtTheLargestTexture) {
    auto p = WritePicture("bg", test::SvgRect(1000, 500, "#2F7F99"));
    const auto t = drawer->Pictures().Get(*p, 100000, 50000);
    ASSERT_NE(t.texture, nullptr);
    EXPECT_LE(t.width, PictureTextures::kMaxSide);
}

}  // namespace
}  // namespace fp
