#include "engine/sdl/LineBreaks.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/Log.hpp"
#include "engine/platform/Utf8.hpp"
#include "engine/ui/TextMeasurer.hpp"

namespace fp {

namespace {

constexpr std::u32string_view kClosing = U"，。、；：？！）」』】〗〕〉》”’…‥～·﹐﹑﹒﹔﹕﹖﹗％,.;:?!)]}%";
constexpr std::u32string_view kOpening = U"（「『【〖〔〈《“‘﹙﹛([{";

// The paragraph as UTF-16 for ICU, with the byte offset of each UTF-16
// unit (and one past the end), so ICU's positions map back to bytes.
struct Utf16Text {
    icu::UnicodeString text;
    std::vector<size_t> byteAt;
};

Utf16Text ToUtf16(std::string_view s) {
    Utf16Text out;
    for (size_t i = 0; i < s.size();) {
        const Utf8Char c = Utf8::Decode(s, i);
        const auto units = static_cast<size_t>(U16_LENGTH(c.code));
        out.text.append(static_cast<UChar32>(c.code));
        for (size_t k = 0; k < units; ++k) out.byteAt.push_back(i);
        i += c.length;
    }
    out.byteAt.push_back(s.size());
    return out;
}

class Iterators {
public:
    Iterators() {
        UErrorCode status = U_ZERO_ERROR;
        line_.reset(icu::BreakIterator::createLineInstance(icu::Locale::getChinese(), status));
        if (U_FAILURE(status)) line_.reset();
        status = U_ZERO_ERROR;
        word_.reset(icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
        if (U_FAILURE(status)) word_.reset();
        if (!line_ || !word_) Log::Debug("line breaks: ICU has no break data; breaking by characters");
    }
    bool Ready() const { return line_ && word_; }

    // Offsets in UTF-16 units where both a line break and a word boundary lie.
    std::vector<int32_t> Breaks(const icu::UnicodeString& text) {
        std::vector<int32_t> lines;
        line_->setText(text);
        for (int32_t p = line_->next(); p != icu::BreakIterator::DONE; p = line_->next()) lines.push_back(p);
        word_->setText(text);
        std::vector<int32_t> out;
        for (int32_t p : lines) {
            if (word_->isBoundary(p)) out.push_back(p);
        }
        return out;
    }

private:
    std::unique_ptr<icu::BreakIterator> line_;
    std::unique_ptr<icu::BreakIterator> word_;
};

std::vector<size_t> Compute(std::string_view s) {
    static Iterators iterators;
    std::vector<size_t> candidates;
    if (iterators.Ready()) {
        const Utf16Text text = ToUtf16(s);
        for (int32_t p : iterators.Breaks(text.text))
            candidates.push_back(text.byteAt[static_cast<size_t>(p)]);
    } else {
        char32_t before = 0;
        for (size_t i = 0; i < s.size();) {
            const Utf8Char c = Utf8::Decode(s, i);
            if (i > 0 &&
                (before == ' ' || FixedTextMeasurer::IsWide(before) || FixedTextMeasurer::IsWide(c.code)))
                candidates.push_back(i);
            before = c.code;
            i += c.length;
        }
    }
    // The punctuation rules on top of whatever found the breaks. The code
    // point ending before p: step back over continuation bytes.
    std::vector<size_t> out;
    for (size_t p : candidates) {
        if (p == 0 || p >= s.size()) continue;
        size_t start = p - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        const char32_t previous = Utf8::Decode(s, start).code;
        const char32_t next = Utf8::Decode(s, p).code;
        if (LineBreaks::IsClosing(next) || LineBreaks::IsOpening(previous)) continue;
        if (out.empty() || out.back() < p) out.push_back(p);
    }
    return out;
}

}  // namespace

bool LineBreaks::IsClosing(char32_t c) {
    return kClosing.find(c) != std::u32string_view::npos;
}

bool LineBreaks::IsOpening(char32_t c) {
    return kOpening.find(c) != std::u32string_view::npos;
}

bool LineBreaks::IsPunctuationOrSpace(char32_t c) {
    return c == ' ' || c == 0x3000 || IsClosing(c) || IsOpening(c) || c == '"' || c == '\'' || c == '-';
}

const std::vector<size_t>& LineBreaks::Of(std::string_view paragraph) {
    // Labels show a few dozen texts; a bound keeps a stream of changing
    // ones (a counter) from growing the cache without end.
    static constexpr size_t kCached = 512;
    static std::unordered_map<std::string, std::vector<size_t>> cache;
    if (auto it = cache.find(std::string(paragraph)); it != cache.end()) return it->second;
    if (cache.size() >= kCached) cache.clear();
    return cache.emplace(std::string(paragraph), Compute(paragraph)).first->second;
}

}  // namespace fp
