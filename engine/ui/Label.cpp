/*
 * Binds a label's fields and measures plain text by splitting it at line breaks, measuring each
 * line with the current TextMeasurer and fitting the results to an area.
 */
#include "engine/ui/Label.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"

namespace fp {

// Center stands first because the JSON library falls back to the first pair for a value it does
// not know.
NLOHMANN_JSON_SERIALIZE_ENUM(TextAlign, {{TextAlign::Center, "Center"},
                                         {TextAlign::Left, "Left"},
                                         {TextAlign::Right, "Right"}})

Label::Label() {
    raycastTarget = false;
}

void Label::Fields(FieldBinder& f) {
    f("text", text);
    f("fontSize", fontSize);
    f("font", font);
    f("align", align);
    f("wrap", wrap);
    f("bold", bold);
    f("shadowColor", shadowColor);
    f("shadowOffset", shadowOffset);
    BindGraphicFields(f);
}

// The style only views `font`, so it must not outlive the label or a change of that string.
TextStyle Label::Style() const {
    return TextStyle{font, fontSize, bold, false};
}

Vector2 Label::FitLines(const std::vector<Vector2>& lines, Vector2 area) const {
    const bool limit = wrap && std::isfinite(area.x) && area.x > 0;
    Vector2 out{};
    for (const Vector2& line : lines) {
        float rows = 1;
        // With area.x 100, a line of 250 by 40 counts as ceil(2.5) = 3 rows: 100 wide, 120 high.
        if (limit && line.x > area.x) rows = std::ceil(line.x / area.x);
        out.x = std::max(out.x, limit ? std::min(line.x, area.x) : line.x);
        out.y += rows * line.y;
    }
    return out;
}

Vector2 Label::PreferredSize(std::string_view s, Vector2 area) const {
    const TextMeasurer& m = TextMeasurer::Current();
    const TextStyle style = Style();
    std::vector<Vector2> lines;
    size_t start = 0;
    // An empty string still gives one line, and "a\n" gives two, the second empty.
    while (true) {
        const size_t end = s.find('\n', start);
        lines.push_back(
            m.MeasureLine(style, s.substr(start, end == std::string_view::npos ? s.npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return FitLines(lines, area);
}

Label* Label::FindFirst(const SceneObject& object) {
    return object.GetComponentInChildren<Label>();
}

}  // namespace fp
