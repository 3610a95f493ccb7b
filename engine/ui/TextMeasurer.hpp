// Measures text for layout: the size of one line of UTF-8 text in a font at
// a size, in interface units. Process-wide: headless the fixed measurer
// below; the window installs one over its real font.
#pragma once

#include <string_view>

#include "engine/core/Math.hpp"

namespace fp {

struct TextStyle {
    std::string_view font;  // resource path of the font; empty: the default font
    float fontSize = 36;    // interface units (the em height)
    bool bold = false;
    bool italic = false;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size of one line (no line breaks in it), interface units.
    virtual Vector2 MeasureLine(const TextStyle& style, std::string_view utf8) const = 0;

    static const TextMeasurer& Current();
    // nullptr puts the fixed measurer back. The measurer must outlive its use.
    static void Install(const TextMeasurer* measurer);
};

// Deterministic widths for tests and headless runs:
//   a wide character (CJK ideographs, kana, hangul, full-width forms,
//   emoji) advances 1 × fontSize, every other character 0.5 × fontSize,
//   control characters 0; a line is 1.2 × fontSize high. Bytes that are not
//   UTF-8 count as one narrow character each.
class FixedTextMeasurer final : public TextMeasurer {
public:
    static constexpr float kNarrow = 0.5f;
    static constexpr float kWide = 1.0f;
    static constexpr float kLineHeight = 1.2f;
    Vector2 MeasureLine(const TextStyle& style, std::string_view utf8) const override;
    static bool IsWide(char32_t c);
};

}  // namespace fp
