// A World drawn by the window's drawer without a window: a 200 × 400
// surface with SDL's software renderer, a main camera at (0, 0, -10)
// showing 10 world units of height (40 pixels per unit), the screen set to
// the surface's size, the interface font, and an asset root for pictures
// written by the test.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/Screen.hpp"
#include "engine/sdl/FontFinder.hpp"
#include "engine/sdl/FontSet.hpp"
#include "engine/sdl/SceneDrawer.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/UiRoot.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A picture file: a solid rectangle, or two colours split down the middle
// (left, right) or across it (top, bottom).
inline std::string SvgRect(int w, int h, const char* fill, const char* extra = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" " + extra + "><rect width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" fill=\"" + fill + "\"/></svg>";
}
inline std::string SvgSplit(int w, int h, const char* first, const char* second, bool across = false) {
    const std::string W = std::to_string(w), H = std::to_string(h);
    const std::string half = across ? "width=\"" + W + "\" height=\"" + std::to_string(h / 2) + "\""
                                    : "width=\"" + std::to_string(w / 2) + "\" height=\"" + H + "\"";
    const std::string at =
        across ? "y=\"" + std::to_string(h / 2) + "\"" : "x=\"" + std::to_string(w / 2) + "\"";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H + "\"><rect " +
           half + " fill=\"" + first + "\"/><rect " + at + " " + half + " fill=\"" + second + "\"/></svg>";
}

class SdlScene : public testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 400;

    SdlScene() {
        Screen::SetSize(kWidth, kHeight);
        Assets::SetRoot(assets.Path());
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.tag = Camera::kMainTag;
        cam.transform.localPosition = {0, 0, -10};
        camera = &cam.AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        const auto font = FontFinder::FindCjkFont();
        if (font) fonts = std::make_unique<FontSet>(font->file, font->faceIndex);
        drawer = std::make_unique<SceneDrawer>(renderer, fonts.get());
    }
    ~SdlScene() override {
        drawer.reset();
        fonts.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
        Assets::ResetRoot();
        Screen::Reset();
    }

    std::shared_ptr<Picture> WritePicture(const std::string& path, const std::string& svg) {
        assets.Write(path + ".svg", svg);
        return Pictures::Load(path);
    }

    // An overlay root at one interface unit per pixel, with a child rectangle.
    LayoutRect& MakeRect(const std::string& name, Vector2 size, Vector2 position = {}) {
        if (!canvas) {
            canvas = &world.CreateObject("Canvas");
            canvas->tag = UiRoot::kTag;
            canvas->AddComponent<UiRoot>();
        }
        SceneObject& o = world.CreateObject(name, canvas);
        auto& rt = o.AddComponent<LayoutRect>();
        rt.sizeDelta = size;
        rt.anchoredPosition = position;
        return rt;
    }

    void Draw() {
        drawer->Draw(world);
        SDL_RenderPresent(renderer);
    }
    // The pixel at screen point (x, y), origin bottom-left.
    Rgb At(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + (kHeight - 1 - y) * surface->pitch;
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff)};
    }
    // Pixels of the rectangle (screen pixels, origin bottom-left) equal to c.
    int Count(int x0, int y0, int x1, int y1, Rgb c) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) == c;
        return n;
    }

    TempFolder assets;
    World world;
    EngineServices services{world};
    Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<SceneDrawer> drawer;
};

}  // namespace fp::test
