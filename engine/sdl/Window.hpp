// The game's window: SDL video, a portrait window (540 × 960 by default,
// resizable), its renderer, the interface font, the event pump and the
// drawing of a World. The engine's Screen follows the window's drawable
// size, so the interface keeps its 1080 × 1920 reference through its
// scaler whatever the window's size.
//
//   Window window;
//   if (!window.Open({})) return 1;           // logged: why
//   window.onQuitRequest = [&] { ... };       // Esc
//   while (window.PumpEvents(input)) {        // false once closed
//       world.StepRealTime();
//       window.Draw(world);
//       window.Present();
//   }
//
// Pacing: with vsync the renderer waits for the display; without it
// Present sleeps so that frames come at most 60 times a second.
// Software rendering (Options::software, or SDL's dummy and offscreen
// drivers) draws the same pixels on every machine, for screenshots.
// One Window at a time; main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/sdl/FingerFeed.hpp"
#include "engine/sdl/SdlTypes.hpp"

namespace fp {

class FontSet;
class Input;
class SceneDrawer;
class TtfTextMeasurer;
class World;

class Window {
public:
    struct Options {
        std::string title = "frogpet";
        int width = 540;  // window coordinates
        int height = 960;
        bool software = false;  // the software renderer, no vsync
        bool vsync = true;
        bool hidden = false;             // not shown (screenshots)
        double maxFramesPerSecond = 60;  // without vsync
    };

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window; false with the reason logged (no video driver, no
    // font with Chinese characters: the message names the font package).
    // Installs the real-font text measurer and sets the Screen's size.
    bool Open(const Options& options);
    bool IsOpen() const { return window_ != nullptr; }

    // Handles waiting events: pointers feed `input` (may be null), keys run
    // the hooks, a resize updates the Screen. False once the window was
    // closed (its close button, or Close()).
    bool PumpEvents(Input* input);
    void Close() { closed_ = true; }
    bool Closed() const { return closed_; }

    // Paints the World's frame (not shown until Present).
    void Draw(const World& world);
    // Paints a small caption over the frame, centred near the top: white
    // text on a dark band, at `opacity` (0..1; 0 paints nothing). For the
    // front end's own notes (the keys), outside the game's interface.
    void DrawNote(const std::string& text, float opacity);
    // Shows the frame, then paces to the frame rate when there is no vsync.
    void Present();
    // Writes what was drawn by the last Draw as a PNG (before Present);
    // false (logged) when it cannot.
    bool SaveScreenshot(const std::filesystem::path& file);

    // Hooks: Esc or the back key asks to go back (answer the panel on top,
    // or the game's own quit question); F1 or the
    // backquote opens the debug console; any other key is named to onKey
    // (SDL's key name: "G", "Space").
    std::function<void()> onQuitRequest;
    std::function<void()> onConsole;
    std::function<void(std::string_view key)> onKey;

    Vector2 DrawableSize() const;
    std::string RendererName() const;
    bool HasVsync() const { return vsync_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    SceneDrawer& Drawer() { return *drawer_; }

private:
    void UpdateSizes();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<TtfTextMeasurer> measurer_;
    std::unique_ptr<SceneDrawer> drawer_;
    FingerFeed fingers_;
    bool closed_ = false;
    bool vsync_ = false;
    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    bool imageStarted_ = false;
    std::chrono::steady_clock::duration minFrame_{};
    std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace fp
