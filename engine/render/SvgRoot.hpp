// The root <svg> element of a picture file: its attributes, and the same
// document framed on one part of it (how a large picture is rasterised a
// tile at a time by a rasteriser that only draws whole documents).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

struct SvgRoot {
    // Offset and length of the root tag's attribute text (between "<svg"
    // and the closing '>') in the document.
    size_t attributesAt = 0;
    size_t attributesLength = 0;
    std::map<std::string, std::string, std::less<>> attributes;
};

// The root element, skipping an XML declaration, comments and a doctype
// before it; none when the text does not start with one.
std::optional<SvgRoot> ReadSvgRoot(std::string_view text);

// A number at the head of `s` (leading spaces and a '+' skipped), which is
// consumed; none when it is not a finite number.
std::optional<float> ParseSvgNumber(std::string_view& s);

// An SVG length in pixels at 96 dpi (px, pt, pc, mm, cm, in); none for
// percentages, em and the like.
std::optional<float> ParseSvgLength(std::string_view s);

// `text` framed so that a rasteriser asked for `width` × `height` pixels
// draws the part of the picture whose top-left corner is `x`, `y` in
// pixels of the picture rasterised whole at `wholeWidth` × `wholeHeight`,
// at the same scale. None when the picture cannot be framed exactly: no
// size, or a viewBox whose shape differs from the picture's.
std::optional<std::string> FrameSvg(std::string_view text, int wholeWidth, int wholeHeight, int x, int y,
                                    int width, int height);

}  // namespace fp
