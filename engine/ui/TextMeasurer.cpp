#include "engine/ui/TextMeasurer.hpp"

#include <cmath>

namespace fp {

namespace {

const FixedTextMeasurer& Fixed() {
    static const FixedTextMeasurer m;
    return m;
}
const TextMeasurer* gCurrent = nullptr;

// The next code point, or 0xFFFD for a byte that does not start a valid
// sequence (that byte alone is consumed).
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return c;
}

}  // namespace

const TextMeasurer& TextMeasurer::Current() {
    return gCurrent ? *gCurrent : Fixed();
}
void TextMeasurer::Install(const TextMeasurer* measurer) {
    gCurrent = measurer;
}

bool FixedTextMeasurer::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) ||  // hangul jamo
           (c >= 0x2E80 && c <= 0x303E) ||  // CJK radicals, symbols and punctuation
           (c >= 0x3041 && c <= 0x33FF) ||  // kana, CJK compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) ||  // yi
           (c >= 0xAC00 && c <= 0xD7A3) ||  // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||  // emoji
           (c >= 0x20000 && c <= 0x3FFFD);                                    // CJK extensions B and beyond
}

Vector2 FixedTextMeasurer::MeasureLine(const TextStyle& style, std::string_view utf8) const {
    const float size = std::isfinite(style.fontSize) && style.fontSize > 0 ? style.fontSize : 0.0f;
    float advance = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c < 0x20 || c == 0x7F) continue;
        advance += IsWide(c) ? kWide : kNarrow;
    }
    return {advance * size, kLineHeight * size};
}

}  // namespace fp
