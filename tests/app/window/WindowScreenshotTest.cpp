// `frogpet --screenshot FILE --frames N` writes the frame the window draws:
// run as a player would start it, read back as a PNG.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Png {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{nullptr, SDL_FreeSurface};
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    // The pixel at (x, y) from the top-left, as the file stores it.
    Rgb At(int x, int y) const {
        Uint8 r = 0, g = 0, b = 0;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
        return {r, g, b};
    }
    int Count(int x0, int y0, int x1, int y1, Rgb c) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) == c;
        return n;
    }
};

Png Load(const std::filesystem::path& file) {
    Png png;
    if (SDL_Surface* raw = IMG_Load(file.c_str())) {
        png.surface.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_FreeSurface(raw);
    }
    return png;
}

// A package of its own: a camera over deep water, a pond picture on the
// left half of the view, and a white caption under an interface root.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [ { "type": "Camera", "orthographicSize": 5, "backgroundColor": "#2F7F99" } ] },
    { "name": "Pond", "position": [-1.40625, 0, 0],
      "components": [ { "type": "PictureRenderer", "picture": "Scene/pond" } ] },
    { "name": "Canvas", "tag": "Canvas",
      "components": [ { "type": "UiRoot" },
                      { "type": "UiScaler", "referenceResolution": [1080, 1920], "match": 1 } ],
      "children": [
        { "name": "Caption",
          "components": [ { "type": "LayoutRect", "sizeDelta": [600, 120], "anchoredPosition": [0, 600] },
                          { "type": "Label", "text": "金币 120", "fontSize": 80, "color": "#FFFFFF" } ] } ] }
  ]
})";
// 2.8125 × 10 world units (half the 540 × 960 view) of mid water, one
// picture pixel to a screen pixel.
constexpr const char* kPond =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="270" height="960" data-pixels-per-unit="96"><rect width="270" height="960" fill="#4FA9C2"/></svg>)";

// A new player who has read the welcome: the home screen undimmed.
constexpr const char* kReadWelcome = "{\"seconds\": 1}\n{\"answer\": \"confirm\"}\n{\"seconds\": 0.5}\n";

class WindowScreenshot : public testing::Test {
protected:
    void SetUp() override {
        package.Write("assets/scenes/test.json", kScene);
        package.Write("assets/Scene/pond.svg", kPond);
    }
    // Runs the game for a screenshot; `prefix` goes before the command
    // (an X server wrapper). The exit code.
    int Shoot(const std::string& driver, const std::filesystem::path& out, const std::string& scene,
              int frames, const std::string& prefix = "", const std::filesystem::path& pkg = {},
              const std::string& more = "") {
        const std::string cmd = prefix + " env SDL_VIDEODRIVER=" + driver +
                                " SDL_AUDIODRIVER=dummy FROGPET_LOG=off FROGPET_CACHE='" + cache.string() +
                                "' LSAN_OPTIONS=suppressions=" + FROGPET_LSAN_SUPPRESSIONS + " " +
                                FROGPET_EXE + " --package '" + (pkg.empty() ? package.Path() : pkg).string() +
                                "' --storage '" + storage.Path().string() + "' --scene " + scene +
                                " --screenshot '" + out.string() + "' --frames " + std::to_string(frames) +
                                " " + more + " > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void ExpectTestScene(const Png& png) {
        ASSERT_TRUE(png.surface);
        ASSERT_EQ(png.Width(), 540);
        ASSERT_EQ(png.Height(), 960);
        const Rgb pond{0x4F, 0xA9, 0xC2};
        const Rgb water{0x2F, 0x7F, 0x99};
        const Rgb white{255, 255, 255};
        // The pond covers the left half exactly, the camera's water the right
        // (above and below the caption's band).
        EXPECT_EQ(png.Count(0, 220, 270, 960, pond), 270 * 740);
        EXPECT_EQ(png.Count(270, 220, 540, 960, water), 270 * 740);
        EXPECT_EQ(png.Count(0, 0, 270, 140, pond), 270 * 140);
        // The caption: at interface (0, 600) from the centre, at half scale
        // on this window: x 120..420, y 150..210 from the top.
        EXPECT_GT(png.Count(120, 150, 420, 210, white), 100);
        EXPECT_EQ(png.Count(0, 0, 540, 148, white) + png.Count(0, 212, 540, 960, white), 0);
    }

    test::TempFolder package;
    test::TempFolder storage;
    test::TempFolder out;
    std::filesystem::path cache = out.Path() / "cache";  // the rasterised pictures
};

TEST_F(WindowScreenshot, OffscreenDriverDrawsTheScene) {
    const auto file = out.Path() / "shot.png";
    ASSERT_EQ(Shoot("offscreen", file, "scenes/test", 3), 0);
    ExpectTestScene(Load(file));
}

TEST_F(WindowScreenshot, AnXServerDrawsTheSamePixels) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run here";
    const auto offscreen = out.Path() / "offscreen.png";
    const auto x11 = out.Path() / "x11.png";
    ASSERT_EQ(Shoot("offscreen", offscreen, "scenes/test", 2), 0);
    ASSERT_EQ(Shoot("x11", x11, "scenes/test", 2, "xvfb-run -a -s '-screen 0 800x1000x24'"), 0);
    const Png a = Load(offscreen);
    const Png b = Load(x11);
    ASSERT_TRUE(a.surface && b.surface);
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) differ += !(a.At(x, y) == b.At(x, y));
    EXPECT_EQ(differ, 0);  // the software renderer is pinned for screenshots
}

TEST_F(WindowScreenshot, TheHomeSceneIsDrawn) {
    const auto scenario = out.Write("read.jsonl", kReadWelcome);
    const auto file = out.Path() / "home.png";
    ASSERT_EQ(Shoot("offscreen", file, "scenes/home", 0, "", FROGPET_BUILT_PACKAGE,
                    "--scenario '" + scenario.string() + "'"),
              0);
    const Png png = Load(file);
    ASSERT_TRUE(png.surface);
    ASSERT_EQ(png.Width(), 540);
    ASSERT_EQ(png.Height(), 960);
    // By colour family, so that the pond's art may change: a pale sky at
    // the top, water across the middle, the earth of the near bank at the
    // bottom.
    const Rgb sky = png.At(270, 20);
    EXPECT_TRUE(sky.b > 230 && sky.r > 180 && sky.b > sky.r) << sky.r << " " << sky.g << " " << sky.b;
    for (auto [x, y] : {std::pair{60, 600}, std::pair{270, 450}, std::pair{300, 780}}) {
        const Rgb water = png.At(x, y);
        EXPECT_TRUE(water.b > water.r + 60 && water.g > water.r + 40 && water.b > 140)
            << "no water at " << x << ", " << y << ": " << water.r << " " << water.g << " " << water.b;
    }
    const Rgb earth = png.At(270, 945);
    EXPECT_TRUE(earth.r > earth.b + 40 && earth.r > earth.g) << earth.r << " " << earth.g << " " << earth.b;
}

// Pixels of the rectangle (from the top-left) for which `is` holds.
template <class Is>
int CountWhere(const Png& png, int x0, int y0, int x1, int y1, Is is) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += is(png.At(x, y));
    return n;
}

// The pictures a start rasterised are decoded from the cache on the next;
// a cache deleted, or filled with garbage, is rasterised and written again:
// every start shows the same pond.
TEST_F(WindowScreenshot, TheHomeSceneIsTheSameWithThePictureCacheEmptyFilledOrDamaged) {
    const auto scenario = out.Write("read.jsonl", kReadWelcome);
    const std::string run = "--scenario '" + scenario.string() + "'";
    auto shoot = [&](const char* name) {
        const auto file = out.Path() / name;
        EXPECT_EQ(Shoot("offscreen", file, "scenes/home", 0, "", FROGPET_BUILT_PACKAGE, run), 0);
        return Load(file);
    };
    auto entries = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(cache / "pictures"))
            files.push_back(e.path());
        return files;
    };
    auto same = [](const Png& a, const Png& b) {
        if (!a.surface || !b.surface || a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (!(a.At(x, y) == b.At(x, y))) return false;
        return true;
    };
    const Png empty = shoot("empty.png");
    ASSERT_TRUE(empty.surface);
    // Water across the middle: the pond was drawn.
    const int water = CountWhere(empty, 0, 420, 540, 700, [](const Rgb& c) { return c.b > c.r + 60; });
    EXPECT_GT(water, 540 * 280 / 2);
    const auto written = entries();
    EXPECT_FALSE(written.empty());

    EXPECT_TRUE(same(shoot("filled.png"), empty));

    for (const auto& e : written) std::ofstream(e, std::ios::trunc) << "garbage";
    EXPECT_TRUE(same(shoot("garbage.png"), empty));
    for (const auto& e : written) EXPECT_GT(std::filesystem::file_size(e), 1000u) << e;

    std::filesystem::remove_all(cache);
    EXPECT_TRUE(same(shoot("deleted.png"), empty));
    EXPECT_EQ(entries().size(), written.size());
}

TEST_F(WindowScreenshot, TheCoinCounterShowsTheHostsCoins) {
    const auto scenario = out.Write("read.jsonl", kReadWelcome);
    const auto none = out.Path() / "none.png";
    const auto many = out.Path() / "many.png";
    const std::string run = "--scenario '" + scenario.string() + "' --gold ";
    ASSERT_EQ(Shoot("offscreen", none, "scenes/home", 0, "", FROGPET_BUILT_PACKAGE, run + "0"), 0);
    ASSERT_EQ(Shoot("offscreen", many, "scenes/home", 0, "", FROGPET_BUILT_PACKAGE, run + "98765"), 0);
    // The counter's dark digits, top left (its box at half the reference size).
    const auto ink = [](const Rgb& c) { return c.r < 110 && c.g < 90 && c.b < 70; };
    const int one = CountWhere(Load(none), 20, 20, 170, 70, ink);
    const int five = CountWhere(Load(many), 20, 20, 170, 70, ink);
    EXPECT_GT(one, 20);  // "0"
    EXPECT_GT(five, 3 * one) << "five digits should take far more ink than one";
}

TEST_F(WindowScreenshot, ANewPlayerSeesTheAdoptButton) {
    const auto scenario =
        out.Write("read.jsonl", "{\"seconds\": 1}\n{\"answer\": \"confirm\"}\n{\"seconds\": 0.5}\n");
    const auto file = out.Path() / "adopt.png";
    ASSERT_EQ(Shoot("offscreen", file, "scenes/home", 0, "", FROGPET_BUILT_PACKAGE,
                    "--scenario '" + scenario.string() + "'"),
              0);
    const Png png = Load(file);
    ASSERT_TRUE(png.surface);
    // The green button at the bottom's middle (360 × 140 reference units,
    // 230 up), with its white caption.
    const int green = CountWhere(png, 180, 810, 360, 880,
                                 [](const Rgb& c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; });
    const int caption =
        CountWhere(png, 200, 825, 340, 865, [](const Rgb& c) { return c.r > 235 && c.g > 235 && c.b > 235; });
    EXPECT_GT(green, 180 * 70 / 3);
    EXPECT_GT(caption, 50);
}

TEST_F(WindowScreenshot, AFrogShootsItsTongueAtAnInsect) {
    const auto file = out.Path() / "frog.png";
    ASSERT_EQ(Shoot("offscreen", file, "scenes/home", 0, "", FROGPET_BUILT_PACKAGE,
                    std::string("--scenario '") + FROGPET_SOURCE_DIR + "/docs/screenshots/frog.jsonl'"),
              0);
    const Png png = Load(file);
    ASSERT_TRUE(png.surface);
    // The tongue's pink below the hearts (nothing else in the pond is so pink).
    const int tongue = CountWhere(png, 0, 300, 540, 960, [](const Rgb& c) {
        return c.r > 200 && c.g > 80 && c.g < 150 && c.b > 90 && c.b < 170;
    });
    EXPECT_GT(tongue, 500);
}

TEST_F(WindowScreenshot, AfterAScenarioTheFrameItLeftIsDrawn) {
    const auto scenario = out.Write("look.jsonl", "{\"frames\": 4}\n{\"expect\": {\"frame\": 4}}\n");
    const auto file = out.Path() / "after.png";
    ASSERT_EQ(Shoot("offscreen", file, "scenes/test", 0, "", {}, "--scenario '" + scenario.string() + "'"),
              0);
    ExpectTestScene(Load(file));
}

TEST_F(WindowScreenshot, AScenarioThatFailsLeavesNoScreenshot) {
    const auto scenario = out.Write("bad.jsonl", "{\"expect\": {\"frame\": 99}}\n");
    const auto file = out.Path() / "after.png";
    EXPECT_EQ(Shoot("offscreen", file, "scenes/test", 0, "", {}, "--scenario '" + scenario.string() + "'"),
              1);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WindowScreenshot, AFileThatCannotBeWrittenFails) {
    EXPECT_EQ(Shoot("offscreen", out.Path() / "no-such-folder" / "shot.png", "scenes/test", 1), 1);
}

}  // namespace
}  // namespace fp
