// The interface's font opened through SDL_ttf at the sizes and styles asked
// for, each kept open once opened. Sizes are whole pixels (the em height;
// SDL_ttf's point size at 72 dpi), from 1 to 512. Needs TTF_Init first and
// must be dropped before TTF_Quit. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Math.hpp"
#include "engine/sdl/SdlTypes.hpp"

namespace fp {

class FontSet {
public:
    static constexpr int kMaxPixels = 512;

    FontSet(std::filesystem::path file, int faceIndex);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The font at the size (clamped to 1..kMaxPixels) and style, or nullptr
    // when the file does not open.
    TTF_Font* Get(int pixels, bool bold, bool italic);
    // The size of one line in pixels; (0, 0) without a font.
    Vector2 Measure(int pixels, bool bold, bool italic, const char* utf8);

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    int faceIndex_;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
};

}  // namespace fp
