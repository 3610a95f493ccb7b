/*
 * Drives the World inside a window, by one of two paths. A screenshot run steps a set number of
 * frames, draws once and saves; a play run repeats events, step, draw and present until the window
 * or the shouldClose hook ends it. Both hand the window's events to the World's input when it has
 * services, and both let the stepFrame hook replace the World's own step.
 */
#include "app/WindowRunner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/WindowKeys.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/sdl/MixerAudio.hpp"
#include "engine/sdl/Window.hpp"
#include "engine/services/EngineServices.hpp"

namespace fp {

namespace {

// Points the World's sound at the device for as long as it lives.
class SoundDevice {
public:
    explicit SoundDevice(World& world) : audio_(AudioSystem::Of(world)) {
        // With no audio system, or a device that does not open, the World's output is left as it
        // was.
        if (audio_ && mixer_.Open()) audio_->SetOutput(&mixer_);
    }
    // Runs before mixer_ is destroyed, so the audio system is not left pointing at a dead mixer.
    ~SoundDevice() {
        if (audio_) audio_->SetOutput(nullptr);
    }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

private:
    AudioSystem* audio_;
    MixerAudio mixer_;
};

}  // namespace

int RunWindow(World& world, const WindowRunOptions& options, const WindowHooks& hooks) {
    const bool screenshot = !options.screenshot.empty();
    Window window;
    Window::Options w;
    w.width = options.width;
    w.height = options.height;
    w.software = options.software || screenshot;
    w.hidden = screenshot;
    if (!window.Open(w)) return 1;
    window.onQuitRequest = hooks.onQuitRequest;
    window.onConsole = hooks.onConsole;
    window.onKey = hooks.onKey;
    EngineServices* services = EngineServices::Of(world);
    Input* input = services ? &services->GetInput() : nullptr;
    auto closing = [&] { return hooks.shouldClose && hooks.shouldClose(); };

    if (screenshot) {
        for (int i = 0; i < options.frames && !closing(); ++i) {
            window.PumpEvents(input);
            if (hooks.stepFrame)
                hooks.stepFrame();
            else
                world.Step(options.step);
        }
        window.Draw(world);
        if (!window.SaveScreenshot(options.screenshot)) return 1;
        Log::Debug("screenshot: frame {} written to {}", world.FrameCount(), options.screenshot.string());
        return 0;
    }

    SoundDevice sound(world);
    const auto opened = std::chrono::steady_clock::now();
    while (window.PumpEvents(input) && !closing()) {
        if (hooks.stepFrame)
            hooks.stepFrame();
        else
            world.StepRealTime();
        // Asked again because the step may have requested the close; that last frame is then not
        // drawn.
        if (closing()) break;
        window.Draw(world);
        // The keys, for the first seconds, fading out over the last one.
        const float shown = std::chrono::duration<float>(std::chrono::steady_clock::now() - opened).count();
        // At 2 seconds the strength is min(1, 4) = 1; at 5.25 it is 0.75, and from 6 on no note is
        // drawn.
        if (!options.keysHint.empty() && shown < kWindowKeysHintSeconds)
            window.DrawNote(options.keysHint, std::min(1.0f, kWindowKeysHintSeconds - shown));
        window.Present();
    }
    Log::Info("window: closed after {} frames", world.FrameCount());
    return 0;
}

}  // namespace fp
