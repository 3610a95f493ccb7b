/*
 * Turns markup into styled text runs and measures them as laid-out lines. Parse makes one pass
 * over the text with a current style and a stack of open tags, and each stretch of text becomes a
 * run in the style in force there. PlainText and PreferredSize both go through Parse, so they
 * agree on what is a tag. PreferredSize gathers the runs into lines and leaves wrapping to
 * FitLines of the base class.
 */
#include "engine/ui/RichLabel.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace fp {

namespace {

std::optional<int> Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Accepts a value with or without a matching pair of quotes. Names and the '#' are matched
// exactly, in lower case for names; anything else gives nullopt, which makes Parse show the tag as
// text.
std::optional<Color> ParseColor(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    if (v == "white") return Color{1, 1, 1, 1};
    if (v == "black") return Color{0, 0, 0, 1};
    if (v == "red") return Color{1, 0, 0, 1};
    if (v == "green") return Color{0, 1, 0, 1};
    if (v == "blue") return Color{0, 0, 1, 1};
    if (v == "yellow") return Color{1, 0.92f, 0.016f, 1};
    if (v == "grey" || v == "gray") return Color{0.5f, 0.5f, 0.5f, 1};
    if (v.empty() || v.front() != '#') return std::nullopt;
    v.remove_prefix(1);
    std::vector<float> parts;
    if (v.size() == 3) {
        for (char c : v) {
            auto h = Hex(c);
            if (!h) return std::nullopt;
            // Times 17 doubles the hex digit: in #f80 the 8 becomes 8 * 17 = 136, the same as 88
            // in the six-digit form.
            parts.push_back(static_cast<float>(*h * 17) / 255.0f);
        }
    } else if (v.size() == 6 || v.size() == 8) {
        for (size_t i = 0; i < v.size(); i += 2) {
            auto hi = Hex(v[i]), lo = Hex(v[i + 1]);
            if (!hi || !lo) return std::nullopt;
            parts.push_back(static_cast<float>(*hi * 16 + *lo) / 255.0f);
        }
    } else {
        return std::nullopt;
    }
    // Only three or four parts can reach this line; without an alpha part the colour is opaque.
    return Color{parts[0], parts[1], parts[2], parts.size() == 4 ? parts[3] : 1.0f};
}

// A percentage is taken of `base`: "150%" with base 36 gives 54. The number must fill the whole
// value, so "40px" and a lone "%" are refused, as are negative and non-finite numbers.
std::optional<float> ParseSize(std::string_view v, float base) {
    const bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    float n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc{} || end != v.data() + v.size() || !std::isfinite(n) || n < 0) return std::nullopt;
    return percent ? base * n / 100 : n;
}

// The style at one point of the markup. An opening tag saves all of it, but closing reads back
// only the field of the tag's kind.
struct State {
    Color color;
    float fontSize;
    bool bold;
    bool italic;
};

enum class Kind { Bold, Italic, Color, Size };

}  // namespace

// Text between tags is appended in the style `now`, which starts as the label's own. Tags still
// open at the end need no closing, as their effect simply runs to the end of the text.
std::vector<TextRun> RichLabel::Parse(std::string_view markup) const {
    std::vector<TextRun> runs;
    const State base{color, fontSize, bold, false};
    // Open tags, innermost last, each with the state it replaced.
    std::vector<std::pair<Kind, State>> open;
    State now = base;
    // Extends the last run when the style is unchanged, so dropped closing tags and literal '<'
    // characters do not split the text into needless runs.
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.color == now.color && last.fontSize == now.fontSize && last.bold == now.bold &&
                last.italic == now.italic) {
                last.text.append(piece);
                return;
            }
        }
        runs.push_back(TextRun{std::string(piece), now.color, now.fontSize, now.bold, now.italic});
    };
    auto close = [&](Kind kind) {
        // Searches from the innermost tag outwards. In "<b><i>x</b>y" the </b> finds the bold
        // entry under the italic one, so y is italic but no longer bold.
        for (size_t k = open.size(); k-- > 0;) {
            if (open[k].first != kind) continue;
            // Undo this tag only: tags opened inside it keep their own effect.
            const State restored = open[k].second;
            switch (kind) {
                case Kind::Bold:
                    now.bold = restored.bold;
                    break;
                case Kind::Italic:
                    now.italic = restored.italic;
                    break;
                case Kind::Color:
                    now.color = restored.color;
                    break;
                case Kind::Size:
                    now.fontSize = restored.fontSize;
                    break;
            }
            // Removing an entry from the middle is sound because tags of one kind still close
            // innermost first, so each saved field of that kind stays the right one to restore.
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        }
        // An unmatched closing tag of a known kind is dropped.
    };

    size_t i = 0;
    while (i < markup.size()) {
        const size_t lt = markup.find('<', i);
        if (lt == std::string_view::npos) {
            append(markup.substr(i));
            break;
        }
        append(markup.substr(i, lt - i));
        const size_t gt = markup.find('>', lt + 1);
        if (gt == std::string_view::npos) {
            // With no '>' left there can be no further tag, so the rest is text, including the
            // '<'.
            append(markup.substr(lt));
            break;
        }
        const std::string_view tag = markup.substr(lt + 1, gt - lt - 1);
        bool known = true;
        if (tag == "b") {
            open.push_back({Kind::Bold, now});
            now.bold = true;
        } else if (tag == "i") {
            open.push_back({Kind::Italic, now});
            now.italic = true;
        } else if (tag == "/b") {
            close(Kind::Bold);
        } else if (tag == "/i") {
            close(Kind::Italic);
        } else if (tag == "/color") {
            close(Kind::Color);
        } else if (tag == "/size") {
            close(Kind::Size);
        } else if (tag.starts_with("color=")) {
            if (auto c = ParseColor(tag.substr(6))) {
                open.push_back({Kind::Color, now});
                now.color = *c;
            } else {
                known = false;
            }
        } else if (tag.starts_with("size=")) {
            // The base is the size in force here, not the label's, so percentages compound: 150%
            // inside 150% of 36 gives 81.
            if (auto s = ParseSize(tag.substr(5), now.fontSize)) {
                open.push_back({Kind::Size, now});
                now.fontSize = *s;
            } else {
                known = false;
            }
        } else {
            known = false;
        }
        if (known) {
            i = gt + 1;
        } else {
            // Shown as written: the '<' is text, scanning goes on after it.
            append(markup.substr(lt, 1));
            // Stepping past the '<' alone lets a real tag inside the rejected stretch count: "<x
            // <b>hi</b>" shows "<x " plain and "hi" bold.
            i = lt + 1;
        }
    }
    return runs;
}

std::string RichLabel::PlainText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

Vector2 RichLabel::PreferredSize(std::string_view s, Vector2 area) const {
    const TextMeasurer& m = TextMeasurer::Current();
    // Starts with one line, so empty text still measures one line high.
    std::vector<Vector2> lines(1);
    for (const TextRun& run : Parse(s)) {
        const TextStyle style{font, run.fontSize, run.bold, run.italic};
        std::string_view rest = run.text;
        while (true) {
            const size_t nl = rest.find('\n');
            // Only text makes a line tall: the empty end of a run before a
            // line break does not.
            if (const std::string_view text = rest.substr(0, nl); !text.empty()) {
                const Vector2 piece = m.MeasureLine(style, text);
                // Pieces of different runs on one line add their widths, and the tallest sets the
                // line's height.
                lines.back().x += piece.x;
                lines.back().y = std::max(lines.back().y, piece.y);
            }
            if (nl == std::string_view::npos) break;
            lines.emplace_back();
            rest.remove_prefix(nl + 1);
        }
    }
    // An empty line keeps the height of the label's own size.
    const float emptyHeight = m.MeasureLine(Style(), "").y;
    for (Vector2& line : lines) {
        if (line.y == 0) line.y = emptyHeight;
    }
    return FitLines(lines, area);
}

}  // namespace fp
