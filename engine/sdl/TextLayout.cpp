#include "engine/sdl/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/platform/Utf8.hpp"
#include "engine/sdl/LineBreaks.hpp"

namespace fp {

namespace {

// A piece of one run's text.
struct Part {
    size_t run;
    std::string text;
};
// What lies between two break opportunities: never split unless it alone
// is wider than the line. A word may span runs, so a segment holds parts.
using Segment = std::vector<Part>;

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Characters of a line that count for the lone-character rule.
size_t CountedCharacters(const std::vector<Segment>& line) {
    size_t n = 0;
    for (const Segment& seg : line) {
        for (const Part& p : seg) {
            for (size_t i = 0; i < p.text.size();) {
                const Utf8Char c = Utf8::Decode(p.text, i);
                i += c.length;
                if (!LineBreaks::IsPunctuationOrSpace(c.code)) ++n;
            }
        }
    }
    return n;
}

}  // namespace

std::vector<TextLayout::Line> TextLayout::Lay(const std::vector<TextRun>& runs, float maxWidth,
                                              const Measure& measure) {
    const bool limit = std::isfinite(maxWidth) && maxWidth > 0;
    // All runs as one text; runStart[r] is where run r begins in it.
    std::string all;
    std::vector<size_t> runStart;
    for (const TextRun& r : runs) {
        runStart.push_back(all.size());
        all += r.text;
    }
    runStart.push_back(all.size());
    // Splits [begin, end) of the whole text at run boundaries.
    auto partsOf = [&](size_t begin, size_t end) {
        Segment out;
        for (size_t r = 0; r < runs.size(); ++r) {
            const size_t b = std::max(begin, runStart[r]);
            const size_t e = std::min(end, runStart[r + 1]);
            if (b < e) out.push_back({r, all.substr(b, e - b)});
        }
        return out;
    };
    auto runOf = [&](size_t offset) {
        for (size_t r = runs.size(); r-- > 0;) {
            if (runStart[r] <= offset && offset < runStart[r + 1]) return r;
        }
        return size_t{0};
    };
    auto width = [&](const Segment& seg, bool visible) {
        float w = 0;
        for (size_t i = 0; i < seg.size(); ++i) {
            const bool last = i + 1 == seg.size();
            w += measure(runs[seg[i].run], visible && last ? TrimEnd(seg[i].text) : seg[i].text).x;
        }
        return w;
    };

    std::vector<std::vector<Segment>> lines;
    std::vector<size_t> lineRun;  // the run an empty line takes its height from
    size_t begin = 0;
    for (;;) {
        const size_t newline = all.find('\n', begin);
        const size_t end = newline == std::string::npos ? all.size() : newline;
        const std::string_view paragraph = std::string_view(all).substr(begin, end - begin);
        const size_t first = lines.size();
        lines.emplace_back();
        // A line holding nothing but its break is as tall as the break's
        // run; the last line after a break, as tall as that break's.
        lineRun.push_back(newline != std::string::npos ? runOf(newline) : begin > 0 ? runOf(begin - 1) : 0);
        float x = 0;
        auto newLine = [&] {
            lines.emplace_back();
            lineRun.push_back(lineRun.back());
            x = 0;
        };
        auto append = [&](Segment seg, float w) {
            lines.back().push_back(std::move(seg));
            x += w;
        };
        std::vector<size_t> cuts = LineBreaks::Of(paragraph);
        cuts.push_back(paragraph.size());
        size_t from = 0;
        for (size_t cut : cuts) {
            if (cut <= from) continue;
            Segment seg = partsOf(begin + from, begin + cut);
            from = cut;
            const float w = width(seg, false);
            const float visible = width(seg, true);
            if (!limit || x + visible <= maxWidth) {
                append(std::move(seg), w);
                continue;
            }
            if (x > 0) newLine();
            if (visible <= maxWidth) {
                append(std::move(seg), w);
                continue;
            }
            // A word wider than the whole line: break it between characters.
            for (const Part& p : seg) {
                std::string piece;
                for (size_t i = 0; i < p.text.size();) {
                    const size_t n = Utf8::Decode(p.text, i).length;
                    std::string next = piece + p.text.substr(i, n);
                    if ((!piece.empty() || x > 0) && x + measure(runs[p.run], TrimEnd(next)).x > maxWidth) {
                        if (!piece.empty()) append({{p.run, piece}}, measure(runs[p.run], piece).x);
                        newLine();
                        next = p.text.substr(i, n);
                    }
                    piece = std::move(next);
                    i += n;
                }
                if (!piece.empty()) append({{p.run, piece}}, measure(runs[p.run], piece).x);
            }
        }
        // No character left alone on the last line when the line above can
        // give it company: its last segment, if that still fits and leaves
        // the line above two characters of its own.
        if (limit && lines.size() - first >= 2) {
            auto& last = lines.back();
            auto& above = lines[lines.size() - 2];
            std::vector<Segment> kept(above.begin(), above.end() - (above.empty() ? 0 : 1));
            if (above.size() >= 2 && CountedCharacters(last) == 1 && CountedCharacters(kept) >= 2) {
                std::vector<Segment> moved{above.back()};
                moved.insert(moved.end(), last.begin(), last.end());
                float w = 0;
                for (size_t i = 0; i < moved.size(); ++i) w += width(moved[i], i + 1 == moved.size());
                if (w <= maxWidth) {
                    above.pop_back();
                    last = std::move(moved);
                }
            }
        }
        if (newline == std::string::npos) break;
        begin = newline + 1;
    }

    std::vector<Line> out;
    out.reserve(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        // The line's parts, neighbours of one run merged.
        std::vector<Part> pending;
        for (Segment& seg : lines[l]) {
            for (Part& p : seg) {
                if (!pending.empty() && pending.back().run == p.run)
                    pending.back().text += p.text;
                else
                    pending.push_back(std::move(p));
            }
        }
        // Spaces at the end of a line take no room.
        while (!pending.empty()) {
            pending.back().text = std::string(TrimEnd(pending.back().text));
            if (!pending.back().text.empty()) break;
            pending.pop_back();
        }
        Line line;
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
