/*
 * Opens fonts on demand and keeps them in a map by size and style, which the destructor closes.
 * Measure goes through Get, so measuring a text also opens its font.
 */
#include "engine/sdl/FontSet.hpp"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/platform/Log.hpp"

namespace fp {

FontSet::FontSet(std::filesystem::path file, int faceIndex) : file_(std::move(file)), faceIndex_(faceIndex) {}

FontSet::~FontSet() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* FontSet::Get(int pixels, bool bold, bool italic) {
    // Clamped before the key is built, so requests for 600 and 512 share one entry.
    pixels = std::clamp(pixels, 1, kMaxPixels);
    const auto key = std::make_tuple(pixels, bold, italic);
    // The entry found may be a nullptr left by a failed open.
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file_.c_str(), pixels, faceIndex_);
    if (!font) {
        Log::Error("font {} does not open: {}", file_.string(), TTF_GetError());
    } else {
        TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_.emplace(key, font);  // a failed open is not retried every frame
    return font;
}

Vector2 FontSet::Measure(int pixels, bool bold, bool italic, const char* utf8) {
    TTF_Font* font = Get(pixels, bold, italic);
    if (!font) return {};
    int w = 0;
    int h = 0;
    // An empty or unmeasurable text has no width but keeps the font's height, so a blank line
    // still takes up room.
    if (*utf8 == '\0' || TTF_SizeUTF8(font, utf8, &w, &h) != 0)
        return {0, static_cast<float>(TTF_FontHeight(font))};
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace fp
