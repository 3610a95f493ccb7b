#include "engine/sdl/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/TextMeasurer.hpp"

namespace fp {

namespace {

// The code point starting at s[i] and its length in bytes; a byte that
// does not start a valid sequence counts as one character of its own.
std::pair<char32_t, size_t> Decode(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return {b, 1};
    char32_t c = n == 1 ? b : b & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb >> 6) != 2) return {b, 1};
        c = (c << 6) | (cb & 0x3f);
    }
    return {c, n};
}

// A unit the line breaker never splits unless it alone is too wide: a word
// with the spaces after it, one wide character, or a run of spaces.
struct Token {
    size_t run;
    std::string text;
    bool newline = false;
};

std::vector<Token> Tokenise(const std::vector<TextRun>& runs) {
    std::vector<Token> out;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string_view s = runs[r].text;
        std::string word;
        auto flush = [&] {
            if (!word.empty()) out.push_back({r, std::move(word)});
            word.clear();
        };
        for (size_t i = 0; i < s.size();) {
            const auto [c, n] = Decode(s, i);
            const std::string_view ch = s.substr(i, n);
            i += n;
            if (c == '\n') {
                flush();
                out.push_back({r, {}, true});
            } else if (FixedTextMeasurer::IsWide(c)) {
                flush();
                out.push_back({r, std::string(ch)});
            } else if (c == ' ') {
                word += ch;
                flush();  // a break may follow a space
            } else {
                word += ch;
            }
        }
        flush();
    }
    return out;
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<TextLayout::Line> TextLayout::Lay(const std::vector<TextRun>& runs, float maxWidth,
                                              const Measure& measure) {
    const bool limit = std::isfinite(maxWidth) && maxWidth > 0;
    // Each line as tokens first; pieces are merged and measured at the end.
    struct Pending {
        size_t run;
        std::string text;
    };
    std::vector<std::vector<Pending>> lines(1);
    std::vector<size_t> lineRun(1, 0);  // the run an empty line takes its height from
    float x = 0;
    auto newLine = [&](size_t run) {
        lines.emplace_back();
        lineRun.push_back(run);
        x = 0;
    };
    auto append = [&](size_t run, const std::string& text, float width) {
        auto& line = lines.back();
        if (!line.empty() && line.back().run == run)
            line.back().text += text;
        else
            line.push_back({run, text});
        x += width;
    };
    for (const Token& t : Tokenise(runs)) {
        if (t.newline) {
            // A line holding nothing but its break is as tall as the break's run.
            if (lines.back().empty()) lineRun.back() = t.run;
            newLine(t.run);
            continue;
        }
        if (lines.back().empty()) lineRun.back() = t.run;
        const TextRun& run = runs[t.run];
        const float w = measure(run, t.text).x;
        const float visible = measure(run, TrimEnd(t.text)).x;
        if (!limit || x + visible <= maxWidth) {
            append(t.run, t.text, w);
            continue;
        }
        if (x > 0) newLine(t.run);
        if (visible <= maxWidth) {
            append(t.run, t.text, w);
            continue;
        }
        // A word wider than the whole line: break it between characters.
        std::string part;
        for (size_t i = 0; i < t.text.size();) {
            const size_t n = Decode(t.text, i).second;
            std::string next = part + t.text.substr(i, n);
            if (!part.empty() && measure(run, TrimEnd(next)).x > maxWidth - x) {
                append(t.run, part, measure(run, part).x);
                newLine(t.run);
                next = t.text.substr(i, n);
            }
            part = std::move(next);
            i += n;
        }
        if (!part.empty()) append(t.run, part, measure(run, part).x);
    }

    std::vector<Line> out;
    out.reserve(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        Line line;
        auto& pending = lines[l];
        // Spaces at the end of a line take no room.
        while (!pending.empty()) {
            pending.back().text = std::string(TrimEnd(pending.back().text));
            if (!pending.back().text.empty()) break;
            pending.pop_back();
        }
        for (auto& p : pending) {
            const Vector2 size = measure(runs[p.run], p.text);
            line.pieces.push_back({p.run, std::move(p.text), line.width, size.x, size.y});
            line.width += size.x;
            line.height = std::max(line.height, size.y);
        }
        if (line.pieces.empty() && !runs.empty()) line.height = measure(runs[lineRun[l]], "").y;
        out.push_back(std::move(line));
    }
    return out;
}

Vector2 TextLayout::Size(const std::vector<Line>& lines) {
    Vector2 s{};
    for (const Line& l : lines) {
        s.x = std::max(s.x, l.width);
        s.y += l.height;
    }
    return s;
}

}  // namespace fp
