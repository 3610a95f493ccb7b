// The window front end: plays a loaded World in a window on the real clock
// until the window is closed or the game asks to be closed, with sound;
// or, for a screenshot, steps a fixed number of frames at a fixed step and
// writes the last one as a PNG (software renderer, no sound, the window
// hidden, so SDL's offscreen driver needs no display).
//
//   WindowRunOptions o;
//   o.screenshot = "home.png"; o.frames = 30;
//   WindowHooks h;
//   h.shouldClose = [&] { return host.closeRequested; };
//   return RunWindow(world, o, h);
//
// A screenshot after a scenario: run the scenario on the World first, then
// RunWindow with frames = 0 draws the state it left.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fp {

class World;

struct WindowRunOptions {
    int width = 540;  // window size, window coordinates
    int height = 960;
    bool software = false;             // pin the software renderer
    std::filesystem::path screenshot;  // set: write a PNG and stop
    int frames = 0;                    // screenshot: frames stepped before the one drawn
    float step = 1.0f / 60;            // screenshot: seconds per frame
    std::string keysHint;              // play: shown over the game for its first seconds
};

struct WindowHooks {
    // One frame of the game; default: the World on the real clock, or for a
    // screenshot one fixed step of options.step.
    std::function<void()> stepFrame;
    // Polled before and after every frame: true ends the run (the stand-in
    // host's "appWindow").
    std::function<bool()> shouldClose;
    std::function<void()> onQuitRequest;  // Esc
    std::function<void()> onConsole;      // F1 or the backquote
    std::function<void(std::string_view key)> onKey;
};

// 0 when the run ended as asked (closed, or the screenshot written); 1 when
// the window could not open or the screenshot not be written (logged).
int RunWindow(World& world, const WindowRunOptions& options, const WindowHooks& hooks);

}  // namespace fp
