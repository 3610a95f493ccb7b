// Textures of pictures for one renderer. An SVG picture is rasterised
// through SDL2_image at the size it is drawn at, rounded up to a step of
// about 19 % (2^(1/4)) of its own size, so a picture that grows in a tween
// is rasterised a handful of times, not every frame; a PNG is loaded once.
// Textures not drawn for kIdleFrames frames are dropped at EndFrame.
// Main thread only; must be dropped before its renderer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/sdl/SdlTypes.hpp"

namespace fp {

class Picture;

class PictureTextures {
public:
    static constexpr uint64_t kIdleFrames = 300;
    static constexpr int kMaxSide = 4096;  // pixels

    explicit PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;  // pixels of the texture
        int height = 0;
        float scale = 1;  // texture pixels per picture pixel
    };
    // The picture's texture for drawing it `drawnWidth` × `drawnHeight`
    // screen pixels large; texture nullptr when its file cannot be read
    // (logged once per file).
    Texture Get(const Picture& picture, float drawnWidth, float drawnHeight);

    // The step a drawing scale is rounded up to (exposed for tests).
    static float RoundScale(float scale);

    void EndFrame();
    size_t Count() const { return textures_.size(); }

private:
    struct Entry {
        Texture texture;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::map<std::pair<std::string, int>, Entry> textures_;  // (file, scale step) → texture
    std::map<std::string, bool> failed_;
    uint64_t frame_ = 0;
};

}  // namespace fp
