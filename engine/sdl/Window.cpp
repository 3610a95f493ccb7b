/*
 * Brings up SDL video, fonts, a window and a renderer, then serves a frame loop: events in,
 * drawing, presenting. Each library that starts is recorded, so teardown undoes just those, in
 * reverse. The font set feeds both the measurer installed for the interface and the drawer, so it
 * is made before them and dropped after them. Size changes go through one function that updates
 * the Screen and the finger feed together. The finger feed sees an event before the window's own
 * keys do, and closing just sets a flag the pump reports.
 */
#include "engine/sdl/Window.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Screen.hpp"
#include "engine/sdl/FontFinder.hpp"
#include "engine/sdl/FontSet.hpp"
#include "engine/sdl/SceneDrawer.hpp"
#include "engine/sdl/TtfTextMeasurer.hpp"
#include "engine/ui/TextMeasurer.hpp"

namespace fp {

Window::Window() = default;

// The measurer is uninstalled while it still exists, or labels would go on asking a destroyed one.
// The drawer goes before the renderer it was given, and the fonts close before TTF_Quit, which
// ends the library they belong to.
Window::~Window() {
    if (measurer_) TextMeasurer::Install(nullptr);
    drawer_.reset();
    measurer_.reset();
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (imageStarted_) IMG_Quit();
    if (ttfStarted_) TTF_Quit();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last one out shuts SDL's own helpers (the D-Bus link of X11) too.
    if (videoStarted_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool Window::Open(const Options& o) {
    if (window_) return true;
    // Looked up before SDL is touched, so a missing font fails with nothing to undo.
    const auto font = FontFinder::FindCjkFont();
    if (!font) {
        Log::Error(FontFinder::MissingFontMessage());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("window: no video ({})", SDL_GetError());
        return false;
    }
    // Set only after the start succeeded: the destructor must not quit a subsystem this window
    // never started, as SDL counts those starts.
    videoStarted_ = true;
    if (TTF_Init() != 0) {
        Log::Error("window: no font rendering ({})", TTF_GetError());
        return false;
    }
    ttfStarted_ = true;
    IMG_Init(IMG_INIT_PNG);
    imageStarted_ = true;

    const char* driver = SDL_GetCurrentVideoDriver();
    // Drivers without a display have no accelerated renderer worth asking for.
    const bool headlessDriver =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const bool software = o.software || headlessDriver;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        Log::Error("window: cannot open a window ({})", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    // The software renderer draws into the window's own framebuffer; SDL
    // would otherwise push that through a GL texture, loading GL for nothing.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!software) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    }
    // Reached for software drawing and also when the accelerated renderer could not be made, so a
    // machine without one can still get a window.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::Error("window: no renderer ({})", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // The software renderer may report vsync but only copies to the window:
    // it is paced here instead.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && std::strcmp(info.name, "software") != 0;
    // 60 frames a second gives about 16.67 ms; zero or less gives a zero duration, which Present
    // takes as no limit.
    minFrame_ = o.maxFramesPerSecond > 0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(1.0 / o.maxFramesPerSecond))
                                         : std::chrono::steady_clock::duration{};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    fonts_ = std::make_unique<FontSet>(font->file, font->faceIndex);
    if (!fonts_->Get(36, false, false)) {
        Log::Error(FontFinder::MissingFontMessage());
        return false;
    }
    measurer_ = std::make_unique<TtfTextMeasurer>(*fonts_);
    TextMeasurer::Install(measurer_.get());
    drawer_ = std::make_unique<SceneDrawer>(renderer_, fonts_.get());
    UpdateSizes();
    // A hidden window (a screenshot) is no news to the player.
    const std::string opened = fmt::format("window: {} × {} on {} ({}{})", o.width, o.height,
                                           driver ? driver : "?", info.name, vsync_ ? ", vsync" : "");
    Log::Write(o.hidden ? LogLevel::Debug : LogLevel::Info, opened);
    return true;
}

// Window coordinates and drawable pixels differ on high-density displays: a 540 × 960 window may
// have 1080 × 1920 pixels. The Screen takes the pixels, the finger feed both.
void Window::UpdateSizes() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    // No usable drawable size: one pixel per window coordinate is assumed. If that is empty too,
    // the Screen keeps its last size.
    if (dw < 1 || dh < 1) {
        dw = w;
        dh = h;
    }
    if (dw >= 1 && dh >= 1) Screen::SetSize(dw, dh);
    fingers_.SetSizes({static_cast<float>(w), static_cast<float>(h)},
                      {static_cast<float>(dw), static_cast<float>(dh)});
}

Vector2 Window::DrawableSize() const {
    int dw = 0, dh = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    return {static_cast<float>(dw), static_cast<float>(dh)};
}

std::string Window::RendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
    return info.name;
}

bool Window::PumpEvents(Input* input) {
    if (!window_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (input && fingers_.Feed(e, *input)) continue;
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on, so events queued behind the close are still handled before
                // false is returned.
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    closed_ = true;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    UpdateSizes();
                break;
            case SDL_KEYDOWN:
                // Holding a key down repeats the event; the hooks run once per press.
                if (e.key.repeat) break;
                // Android's back button arrives as the back key.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    if (onQuitRequest) onQuitRequest();
                } else if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_BACKQUOTE) {
                    if (onConsole) onConsole();
                } else if (onKey) {
                    onKey(SDL_GetKeyName(e.key.keysym.sym));
                }
                break;
            default:
                break;
        }
    }
    return !closed_;
}

void Window::Draw(const World& world) {
    if (drawer_) drawer_->Draw(world);
}

void Window::DrawNote(const std::string& text, float opacity) {
    // The opacity test is written as a negation so that NaN stops here too.
    if (!renderer_ || !fonts_ || text.empty() || !(opacity > 0)) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // About 22 reference pixels of a 1920-high screen, readable yet small.
    const int pixels = std::max(10, h * 22 / 1920 + (h < 1200 ? 4 : 0));
    TTF_Font* font = fonts_->Get(pixels, false, false);
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(1, w * 9 / 10)));
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    const int pad = pixels / 2;
    // Below the top row of the interface, clear of the buttons at the bottom.
    const SDL_Rect place{(w - s->w) / 2, h * 15 / 100, s->w, s->h};
    const SDL_Rect band{place.x - pad, place.y - pad / 2, place.w + 2 * pad, place.h + pad};
    SDL_FreeSurface(s);
    if (!t) return;
    // Opacity 0.5 gives 127 for the text and 88 for the band behind it.
    const auto alpha = static_cast<Uint8>(std::clamp(opacity, 0.0f, 1.0f) * 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 20, 40, 30, static_cast<Uint8>(alpha * 0.7f));
    SDL_RenderFillRect(renderer_, &band);
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_RenderCopy(renderer_, t, nullptr, &place);
    SDL_DestroyTexture(t);
}

// After a sleep the count goes on from the due time, not from the wake-up, so late wake-ups do not
// add up: due at 16.7 ms and woken at 17, the next frame is still due at 33.3. A frame already
// late restarts the count from now, so no burst of short frames follows. The first frame has no
// predecessor and does not wait.
void Window::Present() {
    if (!renderer_) return;
    SDL_RenderPresent(renderer_);
    if (!vsync_ && minFrame_.count() > 0) {
        const auto next = lastPresent_ + minFrame_;
        const auto now = std::chrono::steady_clock::now();
        if (lastPresent_ != std::chrono::steady_clock::time_point{} && now < next) {
            std::this_thread::sleep_until(next);
            lastPresent_ = next;
        } else {
            lastPresent_ = now;
        }
    }
}

bool Window::SaveScreenshot(const std::filesystem::path& file) {
    if (!renderer_) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::Error("screenshot: {}", SDL_GetError());
        return false;
    }
    // The format asked for matches the surface's, so rows land in place by its pitch. The file is
    // written only if the read worked, and the surface is freed either way.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok) ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) Log::Error("screenshot {} not written: {}", file.string(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace fp
