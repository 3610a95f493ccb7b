// Where a line of text may break, as a Chinese reader expects: between
// words, never inside one (ICU's word segmentation, which knows Chinese
// words from its dictionary, with its line-breaking rules); never before
// closing punctuation ("，。？！）」" …) and never after opening punctuation
// ("（「“" …). Latin text breaks after spaces and hyphens as usual.
//
//   LineBreaks::Of("快要变成青蛙了！")  → {6, 12, 18}: 快要|变成|青蛙了！
//
// Results are cached per text (labels are laid out every frame). Main
// thread only. Without ICU's data the breaks fall back to: after a space,
// and before and after each wide (CJK) character, with the punctuation
// rules above still applied.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fp {

class LineBreaks {
public:
    // Byte offsets, ascending, each strictly inside the paragraph (no '\n'
    // in it), before which a new line may start.
    static const std::vector<size_t>& Of(std::string_view paragraph);

    // Punctuation that may not start a line / may not end one.
    static bool IsClosing(char32_t c);
    static bool IsOpening(char32_t c);
    // Punctuation or a space: does not count as a character of its own when
    // a last line is checked for a lone character.
    static bool IsPunctuationOrSpace(char32_t c);
};

}  // namespace fp
