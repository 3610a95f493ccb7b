// Draws labels and rich labels: the text laid out in the label's rectangle
// (wrapped to its width when the label wraps), each line placed by the
// label's alignment, the block centred vertically. Each piece of text is
// rendered once in white and tinted when drawn; pieces not drawn for
// kIdleFrames frames are dropped at EndFrame. Main thread only; must be
// dropped before its renderer and its font set.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/Geometry.hpp"
#include "engine/sdl/SdlTypes.hpp"

namespace fp {

class FontSet;
class Label;

class TextDrawer {
public:
    static constexpr uint64_t kIdleFrames = 120;

    TextDrawer(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(&fonts) {}
    ~TextDrawer();
    TextDrawer(const TextDrawer&) = delete;
    TextDrawer& operator=(const TextDrawer&) = delete;

    // `toScreen` carries the label's own space to screen pixels (origin
    // bottom-left); `screenHeight` flips to the renderer's top-left origin;
    // `shade` and `alpha` multiply the colours (a button's look).
    void Draw(const Label& label, const Affine2& toScreen, const Rect& localRect, int screenHeight,
              float shade = 1, float alpha = 1);
    void EndFrame();
    size_t Count() const { return textures_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    const Entry* Piece(const std::string& text, int pixels, bool bold, bool italic);

    SDL_Renderer* renderer_;
    FontSet* fonts_;
    std::map<std::tuple<std::string, int, bool, bool>, Entry> textures_;
    uint64_t frame_ = 0;
};

}  // namespace fp
