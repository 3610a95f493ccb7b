#include "engine/sdl/PictureTextures.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.hpp"
#include "engine/render/Picture.hpp"

namespace fp {

namespace {

constexpr float kStepsPerDoubling = 4;

int ScaleStep(float scale) {
    if (!std::isfinite(scale) || scale <= 0) return 0;
    return static_cast<int>(std::ceil(std::log2(scale) * kStepsPerDoubling - 1e-4f));
}

bool IsSvg(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
}

}  // namespace

PictureTextures::~PictureTextures() {
    for (auto& [key, e] : textures_)
        if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
}

float PictureTextures::RoundScale(float scale) {
    return std::exp2(static_cast<float>(ScaleStep(scale)) / kStepsPerDoubling);
}

PictureTextures::Texture PictureTextures::Get(const Picture& picture, float drawnWidth, float drawnHeight) {
    const std::string& file = picture.File();
    if (file.empty() || failed_.contains(file)) return {};
    const Vector2 native = picture.PixelSize();
    const bool svg = IsSvg(file);
    int step = 0;
    if (svg) {
        const float wanted =
            std::max(drawnWidth / std::max(native.x, 1.0f), drawnHeight / std::max(native.y, 1.0f));
        // Never larger than the renderer's largest texture side.
        const float most = static_cast<float>(kMaxSide) / std::max({native.x, native.y, 1.0f});
        step = std::min(ScaleStep(std::max(wanted, 1.0f / 64)), ScaleStep(most) - 1);
    }
    const auto key = std::make_pair(file, step);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }

    SDL_Surface* surface = nullptr;
    const float scale = svg ? std::exp2(static_cast<float>(step) / kStepsPerDoubling) : 1.0f;
    if (svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            const int w = std::max(1, static_cast<int>(std::ceil(native.x * scale)));
            const int h = std::max(1, static_cast<int>(std::ceil(native.y * scale)));
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    Texture t;
    if (surface) {
        t.width = surface->w;
        t.height = surface->h;
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        Log::Error("picture {} cannot be drawn: {}", file, SDL_GetError());
        failed_.emplace(file, true);
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    t.texture = texture;
    t.scale = static_cast<float>(t.width) / std::max(native.x, 1.0f);
    textures_.emplace(key, Entry{t, frame_});
    return t;
}

void PictureTextures::EndFrame() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace fp
