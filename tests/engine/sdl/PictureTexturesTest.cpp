// Pictures rasterised per drawn size, in steps, and let go when unused; a
// large one made in tiles as they come into view; all kept in the picture
// cache for a later start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/platform/Paths.hpp"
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

namespace fp {
namespace {

// A picture wider than the screen: stripes and a ring whose edges cross the
// tiles' seams, 40 pixels per unit so that it is drawn at its own size.
std::string WidePicture() {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"400\" viewBox=\"0 0 1000 400\" "
        "data-pixels-per-unit=\"40\"><rect width=\"1000\" height=\"400\" fill=\"#2F7F99\"/>";
    for (int x = 3; x < 1000; x += 61)
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"7\" width=\"23\" height=\"377\" fill=\"#F4C542\"/>";
    svg +=
        "<circle cx=\"500\" cy=\"200\" r=\"131\" fill=\"none\" stroke=\"#EF5B6E\" "
        "stroke-width=\"17\"/></svg>";
    return svg;
}

struct WideCase {
    const char* name;
    float x;  // world units of the picture's centre; the screen is 5 wide
    bool flipX;
};

class TiledPicture : public test::SdlScene, public testing::WithParamInterface<WideCase> {};

TEST_P(TiledPicture, OnlyTheTilesInViewAreMadeAndTheyLookAsTheWholePicture) {
    const std::string svg = WidePicture();
    auto p = WritePicture("pond", svg);
    SceneObject& pond = world.CreateObject("Pond");
    pond.transform.localPosition = {GetParam().x, 0, 0};
    auto& r = pond.AddComponent<PictureRenderer>();
    r.picture = p;
    r.flipX = GetParam().flipX;
    Draw();
    // 8 × 4 tiles in all; the screen, 200 pixels wide, meets 3 columns.
    EXPECT_LE(drawer->Pictures().Count(), 12u);
    EXPECT_GE(drawer->Pictures().Count(), 8u);

    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, 1000, 400);
    SDL_RWclose(rw);
    ASSERT_NE(raw, nullptr);
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    // The picture's left edge on screen, in pixels: centre 100 + 40 × x - 500.
    const int left = 100 + static_cast<int>(40 * GetParam().x) - 500;
    int differ = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int u = x - left;
            if (GetParam().flipX) u = 999 - u;
            const auto* row = static_cast<const uint8_t*>(whole->pixels) + y * whole->pitch;
            const uint32_t px = reinterpret_cast<const uint32_t*>(row)[u];
            const test::Rgb expected{static_cast<int>((px >> 16) & 0xff), static_cast<int>((px >> 8) & 0xff),
                                     static_cast<int>(px & 0xff)};
            const test::Rgb got = At(x, kHeight - 1 - y);
            // The tiles are rasterised on their own: an edge pixel may round
            // one level apart, no more.
            if (std::abs(got.r - expected.r) > 1 || std::abs(got.g - expected.g) > 1 ||
                std::abs(got.b - expected.b) > 1)
                ++differ;
        }
    }
    SDL_FreeSurface(whole);
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(PictureTextures, TiledPicture,
                         testing::Values(WideCase{"Centred", 0, false}, WideCase{"ShiftedRight", 3.3f, false},
                                         WideCase{"FlippedAndShiftedLeft", -2.7f, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Everything on screen, pixel by pixel.
std::vector<test::Rgb> Pixels(int width, int height, const std::function<test::Rgb(int, int)>& at) {
    std::vector<test::Rgb> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(at(x, y));
    return out;
}

TEST_F(PictureTexturesTest, ALaterDrawerDecodesTheCacheAndOneWithGarbageInItRasterisesAgain) {
    auto p = WritePicture("pond", WidePicture());
    world.CreateObject("Pond").AddComponent<PictureRenderer>().picture = p;
    auto frog = WritePicture("frog", test::SvgSplit(60, 40, "#7CC35A", "#3E7A2C"));
    SceneObject& f = world.CreateObject("Frog");
    f.transform.localPosition = {0, -3, 0};
    f.AddComponent<PictureRenderer>().picture = frog;
    auto at = [this](int x, int y) { return At(x, y); };
    Draw();
    const auto first = Pixels(kWidth, kHeight, at);
    const auto folder = Paths::CacheFolder() / "pictures";
    std::vector<std::filesystem::path> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder)) entries.push_back(e.path());
    EXPECT_GE(entries.size(), 9u);  // the tiles in view and the frog

    // A new drawer, as on a later start: the same pixels from the cache.
    drawer = std::make_unique<SceneDrawer>(renderer, fonts.get());
    Draw();
    EXPECT_EQ(Pixels(kWidth, kHeight, at), first);

    for (const auto& e : entries) std::ofstream(e, std::ios::trunc) << "not pixels";
    drawer = std::make_unique<SceneDrawer>(renderer, fonts.get());
    Draw();
    EXPECT_EQ(Pixels(kWidth, kHeight, at), first);
    // ... and the entries written again, whole.
    for (const auto& e : entries) EXPECT_GT(std::filesystem::file_size(e), 1000u) << e;
}

}  // namespace
}  // namespace fp
