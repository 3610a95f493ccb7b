#include "engine/ui/TextMeasurer.hpp"

#include <cmath>

#include "engine/platform/Utf8.hpp"

namespace fp {

namespace {

const FixedTextMeasurer& Fixed() {
    static const FixedTextMeasurer m;
    return m;
}
const TextMeasurer* gCurrent = nullptr;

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
        const Utf8Char d = Utf8::Decode(utf8, i);
        i += d.length;
        const char32_t c = d.code;
        if (c < 0x20 || c == 0x7F) continue;
        advance += IsWide(c) ? kWide : kNarrow;
    }
    return {advance * size, kLineHeight * size};
}

}  // namespace fp
