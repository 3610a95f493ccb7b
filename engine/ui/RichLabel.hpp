// A label whose text carries markup:
//   <b>…</b>  <i>…</i>  <color=#rrggbb>…</color> (also #rgb, #rrggbbaa and
//   the names white, black, red, green, blue, yellow, grey)
//   <size=40>…</size>  <size=150%>…</size>
// Tags nest; a closing tag ends the innermost open tag of its kind. Any
// other text between '<' and '>' (or a malformed tag) is shown as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Label.hpp"

namespace fp {

struct TextRun {
    std::string text;  // may hold '\n'
    Color color{};
    float fontSize = 36;
    bool bold = false;
    bool italic = false;
};

class RichLabel : public Label {
public:
    // The label's own text as styled runs, neighbours of one style merged.
    std::vector<TextRun> Runs() const { return Parse(text); }
    // The label's text without its markup.
    std::string PlainText() const;

    Vector2 PreferredSize(std::string_view s, Vector2 area = {}) const override;

    // Runs of `markup` starting from this label's colour, size and boldness.
    std::vector<TextRun> Parse(std::string_view markup) const;
};

}  // namespace fp
