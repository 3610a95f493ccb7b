// Lays styled runs of text out in lines for drawing: breaks at '\n', and
// with a width limit wraps where LineBreaks allows (between words, Chinese
// words included, never before closing or after opening punctuation), and
// inside a word only when the word alone is too wide. A last line of one
// character (punctuation aside) takes the last word of the line above
// when that still fits. Widths come from the measurer given, so the layout agrees with
// what labels measured. Units are whatever the measurer returns (the
// drawer passes pixels).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/ui/RichLabel.hpp"

namespace fp {

class TextLayout {
public:
    // The size of one line of `text` in the style of `run`.
    using Measure = std::function<Vector2(const TextRun& run, std::string_view text)>;

    struct Piece {
        size_t run = 0;    // index into the runs laid out
        std::string text;  // no '\n'; trailing spaces of a wrapped line dropped
        float x = 0;       // from the line's left edge
        float width = 0;
        float height = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
        float height = 0;  // the tallest piece (an empty line: its run's height)
    };

    // maxWidth ≤ 0 (or not finite) does not wrap.
    static std::vector<Line> Lay(const std::vector<TextRun>& runs, float maxWidth, const Measure& measure);
    // The extent of laid-out lines: the widest line, the heights summed.
    static Vector2 Size(const std::vector<Line>& lines);
};

}  // namespace fp
