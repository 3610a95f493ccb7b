/*
 * Finds the root tag of an SVG text and rewrites it so that a rasteriser draws a single tile.
 * ReadSvgRoot skips what may stand before the root, finds where the tag ends and passes its inner
 * text to ParseAttributes. FrameSvg uses the resulting offsets and attributes to compute the tile
 * in user units, then puts a new attribute list between the unchanged text before and after it.
 * Content after the root tag is not parsed, and input that does not fit gives nullopt.
 */
#include "engine/render/SvgRoot.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace fp {

namespace {

// Malformed text ends the scan but keeps the attributes read so far. Values stay as written,
// entities undecoded, so FrameSvg can copy them back.
std::map<std::string, std::string, std::less<>> ParseAttributes(std::string_view tag) {
    std::map<std::string, std::string, std::less<>> out;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    };
    while (true) {
        skipSpace();
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != '/' &&
               !std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        // An empty name means the scan stands on a '/' or '=' or at the end; without a step
        // forward the loop would never finish.
        if (i == nameStart) {
            if (i < tag.size()) {
                ++i;  // a stray '/' or '='
                continue;
            }
            break;
        }
        const std::string name(tag.substr(nameStart, i - nameStart));
        skipSpace();
        if (i >= tag.size() || tag[i] != '=') continue;  // an attribute without a value
        ++i;
        skipSpace();
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) break;
        const char quote = tag[i++];
        const size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos) break;
        // When a name occurs twice, emplace keeps the first value.
        out.emplace(name, std::string(tag.substr(i, valueEnd - i)));
        i = valueEnd + 1;
    }
    return out;
}

// Four numbers separated by spaces or commas.
std::optional<std::array<float, 4>> ParseBox(std::string_view text) {
    std::string box(text);
    for (char& c : box)
        if (c == ',') c = ' ';
    std::string_view s(box);
    std::array<float, 4> v{};
    for (float& f : v) {
        const auto n = ParseSvgNumber(s);
        if (!n) return std::nullopt;
        f = *n;
    }
    // Text after the fourth number is ignored.
    return v;
}

}  // namespace

// Reads as far as the number goes: "12.5mm" gives 12.5 and leaves "mm". On failure s has lost only
// its leading spaces and '+'.
std::optional<float> ParseSvgNumber(std::string_view& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan", which the finite check turns away.
    if (ec != std::errc{} || !std::isfinite(v)) return std::nullopt;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return v;
}

// Takes s by value, so the caller's view is not consumed. "72pt" gives 96; "10 px" gives none,
// because only spaces at the end are trimmed.
std::optional<float> ParseSvgLength(std::string_view s) {
    auto v = ParseSvgNumber(s);
    if (!v) return std::nullopt;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    float perUnit = 0;
    if (s.empty() || s == "px")
        perUnit = 1;
    else if (s == "pt")
        perUnit = 96.0f / 72.0f;
    else if (s == "pc")
        perUnit = 16;
    else if (s == "mm")
        perUnit = 96.0f / 25.4f;
    else if (s == "cm")
        perUnit = 96.0f / 2.54f;
    else if (s == "in")
        perUnit = 96;
    else
        return std::nullopt;
    return *v * perUnit;
}

std::optional<SvgRoot> ReadSvgRoot(std::string_view text) {
    size_t at = 0;
    while (true) {
        at = text.find('<', at);
        if (at == std::string_view::npos) return std::nullopt;
        std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            // The search starts after the four opening characters, so their dashes cannot count as
            // part of the end mark.
            const size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 3;
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // Declarations inside a doctype begin with the same two characters, so the loop steps
            // over them one at a time.
            const size_t end = text.find('>', at);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 1;
            continue;
        }
        if (!rest.starts_with("<svg") || rest.size() < 5) return std::nullopt;
        // The next character must end the name, or a longer element name with the same start would
        // pass as the root.
        const char next = rest[4];
        if (!std::isspace(static_cast<unsigned char>(next)) && next != '>' && next != '/')
            return std::nullopt;
        // The tag ends at the first '>' outside a quoted value.
        char quote = 0;
        for (size_t i = 4; i < rest.size(); ++i) {
            const char c = rest[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                SvgRoot root;
                // i counts from the start of the tag and at from the start of the document, hence
                // at + 4 for the offset and i - 4 for the length.
                root.attributesAt = at + 4;
                root.attributesLength = i - 4;
                root.attributes = ParseAttributes(rest.substr(4, i - 4));
                return root;
            }
        }
        return std::nullopt;
    }
}

std::optional<std::string> FrameSvg(std::string_view text, int wholeWidth, int wholeHeight, int x, int y,
                                    int width, int height) {
    const auto root = ReadSvgRoot(text);
    if (!root || wholeWidth < 1 || wholeHeight < 1 || width < 1 || height < 1) return std::nullopt;
    const std::string_view attrs = text.substr(root->attributesAt, root->attributesLength);
    // The slash of a self-closing tag is still in the attribute text, since ReadSvgRoot cuts only
    // at the closing bracket.
    if (attrs.ends_with("/")) return std::nullopt;  // an empty picture
    auto attr = [&](std::string_view name) -> std::optional<std::string_view> {
        auto it = root->attributes.find(name);
        if (it == root->attributes.end()) return std::nullopt;
        return std::string_view(it->second);
    };
    std::optional<std::array<float, 4>> box;
    if (auto v = attr("viewBox")) {
        box = ParseBox(*v);
        if (!box || (*box)[2] <= 0 || (*box)[3] <= 0) return std::nullopt;
    }
    std::optional<float> w, h;
    if (auto a = attr("width")) w = ParseSvgLength(*a);
    if (auto a = attr("height")) h = ParseSvgLength(*a);
    // A side with no usable length takes the viewBox's, so one user unit is one pixel along it.
    if (!w && box) w = (*box)[2];
    if (!h && box) h = (*box)[3];
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    if (!box) box = std::array<float, 4>{0, 0, *w, *h};
    // User units per picture pixel; a box of another shape would be fitted
    // into the picture with margins, which this framing does not follow.
    const double perPixelX = (*box)[2] / *w;
    const double perPixelY = (*box)[3] / *h;
    // The tolerance is relative to the larger ratio, so float rounding in the sizes does not
    // reject a picture of the right shape.
    if (std::abs(perPixelX - perPixelY) > 1e-6 * std::max(perPixelX, perPixelY)) return std::nullopt;
    // The rasteriser fits the whole picture into wholeWidth × wholeHeight
    // at the smaller of the two scales.
    const double scale =
        std::min(wholeWidth / static_cast<double>(*w), wholeHeight / static_cast<double>(*h));
    // A 100 x 50 picture with viewBox 0 0 200 100 has 2 units per pixel; rasterised whole at 400 x
    // 200 the scale is 4, so unit is 0.5. The 100 x 100 tile at x 100, y 0 then gets the viewBox
    // 50 0 50 50.
    const double unit = perPixelX / scale;  // user units per texture pixel

    std::string out;
    out.reserve(text.size() + 160);
    out.append(text.substr(0, root->attributesAt));
    // The four attributes written below are left out here, since a repeated attribute is not
    // well-formed XML. The others follow in name order, not file order.
    for (const auto& [name, value] : root->attributes) {
        if (name == "width" || name == "height" || name == "viewBox" || name == "preserveAspectRatio")
            continue;
        // A value was cut at its own quote character, so it can hold at most the other kind, and
        // one of the two always fits.
        const char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out += fmt::format(" {}={}{}{}", name, quote, value, quote);
    }
    out += fmt::format(
        " width=\"{}\" height=\"{}\" viewBox=\"{:.9g} {:.9g} {:.9g} {:.9g}\" preserveAspectRatio=\"none\"",
        width, height, (*box)[0] + x * unit, (*box)[1] + y * unit, width * unit, height * unit);
    // Starts at the tag's closing bracket, so the bracket and the whole drawing are copied
    // unchanged.
    out.append(text.substr(root->attributesAt + root->attributesLength));
    return out;
}

}  // namespace fp
