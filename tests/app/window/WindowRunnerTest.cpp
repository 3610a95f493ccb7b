// The window front end's loop, in process on SDL's dummy drivers: it ends
// when the game asks to be closed or the window is closed, wires the keys,
// and plays sound through the device only while it runs.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/WindowRunner.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/services/EngineServices.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

class WindowRunnerTest : public testing::Test {
protected:
    WindowRunnerTest() {
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.tag = Camera::kMainTag;
        cam.AddComponent<Camera>();
    }
    World world;
    EngineServices services{world};
};

TEST_F(WindowRunnerTest, EndsOnTheFrameTheGameAskedToBeClosed) {
    int frames = 0;
    bool heardDevice = false;
    WindowHooks hooks;
    hooks.stepFrame = [&] {
        ++frames;
        world.Step(1 / 60.0f);
        heardDevice = heardDevice || &services.Audio().Output() != &services.Audio().Recorder();
    };
    hooks.shouldClose = [&] { return frames == 3; };  // the host's "appWindow" arrived
    EXPECT_EQ(RunWindow(world, {}, hooks), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(heardDevice);  // sound went to SDL_mixer while the window ran
    EXPECT_EQ(&services.Audio().Output(), &services.Audio().Recorder());  // and back after
}

TEST_F(WindowRunnerTest, EndsWhenTheWindowIsClosedAndRunsTheKeys) {
    int quits = 0, consoles = 0, frames = 0;
    WindowHooks hooks;
    hooks.stepFrame = [&] {
        // Events pushed during a frame are read before the next one.
        if (++frames == 1) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
            e.key.keysym.sym = SDLK_F1;
            SDL_PushEvent(&e);
        } else if (frames == 2) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        world.Step(1 / 60.0f);
    };
    hooks.onQuitRequest = [&] { ++quits; };
    hooks.onConsole = [&] { ++consoles; };
    EXPECT_EQ(RunWindow(world, {}, hooks), 0);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(consoles, 1);
}

TEST_F(WindowRunnerTest, AScreenshotAfterARunDrawsTheStateItLeft) {
    for (int i = 0; i < 5; ++i) world.Step(1 / 60.0f);  // a scenario's frames
    test::TempFolder folder;
    WindowRunOptions o;
    o.screenshot = folder.Path() / "after.png";
    o.frames = 0;
    EXPECT_EQ(RunWindow(world, o, {}), 0);
    EXPECT_EQ(world.FrameCount(), 5u);  // drawn as it was, not stepped on
    EXPECT_TRUE(std::filesystem::exists(o.screenshot));
}

TEST_F(WindowRunnerTest, AScreenshotStepsItsFramesAtTheFixedStep) {
    test::TempFolder folder;
    WindowRunOptions o;
    o.screenshot = folder.Path() / "shot.png";
    o.frames = 12;
    o.step = 0.05f;
    EXPECT_EQ(RunWindow(world, o, {}), 0);
    EXPECT_EQ(world.FrameCount(), 12u);
    EXPECT_NEAR(world.GameTime(), 0.6, 1e-5);
}

}  // namespace
}  // namespace fp
