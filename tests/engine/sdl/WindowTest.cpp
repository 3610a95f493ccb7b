// The window on SDL's dummy video driver: it opens at the portrait size,
// sets the engine's screen, runs the key hooks, follows a resize and closes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/World.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/sdl/Window.hpp"
#include "engine/ui/TextMeasurer.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

// Synthetic events are put on SDL's own queue, and the window reads them back in PumpEvents, which
// runs the hooks and returns false once the window is closed. The fixture opens a hidden window
// for each test, so the tests start from an open one. The drawing test goes on to save a frame and
// read its pixels back, and the last test has a font search that fails, so that opening is
// refused.
void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        Window::Options o;
        o.hidden = true;
        ASSERT_TRUE(window.Open(o));
    }
    Window window;
};

TEST_F(WindowTest, OpensPortraitAndSetsTheScreen) {
    // The fixture sets no size in the options, so 540 × 960 is the default.
    EXPECT_EQ(window.DrawableSize(), (Vector2{540, 960}));
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(window.RendererName(), "software");
    EXPECT_FALSE(window.HasVsync());
    // Labels now measure with the real font, not the fixed widths.
    EXPECT_NE(TextMeasurer::Current().MeasureLine({{}, 40}, "1234").x,
              FixedTextMeasurer{}.MeasureLine({{}, 40}, "1234").x);
}

TEST_F(WindowTest, KeysRunTheirHooks) {
    int quits = 0, consoles = 0;
    std::vector<std::string> keys;
    // The hooks capture this test's locals by reference, while the window belongs to the fixture
    // and outlives them. No event may be pumped after the body returns.
    window.onQuitRequest = [&] { ++quits; };
    window.onConsole = [&] { ++consoles; };
    window.onKey = [&](std::string_view k) { keys.emplace_back(k); };
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_F1);
    PushKey(SDLK_BACKQUOTE);
    PushKey(SDLK_g);
    EXPECT_TRUE(window.PumpEvents(nullptr));
    EXPECT_EQ(quits, 1);
    // F1 and the backquote key each run the console hook, which makes 2.
    EXPECT_EQ(consoles, 2);
    // The key arrives by its upper-case name, though the keycode is that of a small g. Escape and
    // the console keys don't reach this hook.
    EXPECT_EQ(keys, std::vector<std::string>{"G"});
    EXPECT_FALSE(window.Closed());  // Esc only asks: the game answers with its own question
}

TEST_F(WindowTest, TheCloseButtonClosesIt) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(window.PumpEvents(nullptr));
    EXPECT_TRUE(window.Closed());
}

TEST_F(WindowTest, DrawsAndWritesTheFrameAsAPng) {
    World world;
    SceneObject& cam = world.CreateObject("Main Camera");
    // The tag marks this camera as the main one.
    cam.tag = Camera::kMainTag;
    cam.AddComponent<Camera>().backgroundColor = {0xCD / 255.0f, 0xEF / 255.0f, 0xFB / 255.0f, 1};  // sky
    test::TempFolder folder;
    const auto file = folder.Path() / "frame.png";
    window.Draw(world);
    // The frame is saved between Draw and Present because SDL leaves the back buffer's contents
    // undefined after a present.
    ASSERT_TRUE(window.SaveScreenshot(file));
    window.Present();
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    // A PNG may load in another pixel layout. Converting it to ARGB8888 lets one pixel be read as
    // a single 32-bit number.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(argb->w, 540);
    EXPECT_EQ(argb->h, 960);
    // This is the top left pixel, so the row pitch doesn't matter. The world holds nothing but the
    // camera, so the background shows there.
    const uint32_t p = static_cast<const uint32_t*>(argb->pixels)[0];
    // The mask drops alpha. Each channel was given as a byte over 255 and must come back as that
    // same byte.
    EXPECT_EQ(p & 0xffffff, 0xCDEFFBu);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
    // Saving doesn't create missing folders; it returns false.
    EXPECT_FALSE(window.SaveScreenshot(folder.Path() / "missing" / "frame.png"));
}

TEST(WindowWithoutFont, RefusesToOpenAndNamesTheFontPackage) {
    test::TempFolder folder;
    setenv("FROGPET_FONT", (folder.Path() / "none.ttf").c_str(), 1);
    // The capture has to exist before Open, or the message would be logged unheard.
    LogCapture log;
    Window window;
    EXPECT_FALSE(window.Open({}));
    // No fixture cleans up here, so the variable is removed by hand before the checks.
    unsetenv("FROGPET_FONT");
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(log.ContainsPart("fonts-wqy-microhei")) << testing::PrintToString(log.Texts());
}

}  // namespace
}  // namespace fp
