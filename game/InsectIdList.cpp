/*
 * Converts between JSON text and a list of 32-bit ids without a JSON library. Parse moves one
 * shared position forward through the text: its two local helpers skip whitespace and read a
 * number, and the main body checks the brackets and commas between them. The first mismatch gives
 * up the whole list, so ids already gathered are never returned. Write joins the ids with bare
 * commas, a form Parse accepts.
 */
#include "game/InsectIdList.hpp"

#include <limits>

namespace fp {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::vector<int32_t>> InsectIdList::Parse(std::string_view text) {
    size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
    };
    // One integer at pos: an optional minus, then 0 or a digit run without a
    // leading zero; no fraction, no exponent. Accumulated wide and checked
    // per digit, so no run of digits can overflow.
    auto readId = [&](int32_t& id) {
        const bool negative = pos < text.size() && text[pos] == '-';
        if (negative) ++pos;
        if (pos >= text.size() || !IsDigit(text[pos])) return false;
        // The negative side reaches one further: "-2147483648" is taken, while "2147483648" is
        // refused.
        const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                       : std::numeric_limits<int32_t>::max();
        int64_t magnitude = 0;
        if (text[pos] == '0') {
            // Only the one zero is consumed, so in "07" the 7 is still there for the check below
            // to refuse. "-0" reads as 0.
            ++pos;
        } else {
            while (pos < text.size() && IsDigit(text[pos])) {
                magnitude = magnitude * 10 + (text[pos] - '0');
                // Testing before the next digit keeps magnitude at most 2147483648, so times ten
                // plus nine stays well inside 64 bits.
                if (magnitude > limit) return false;
                ++pos;
            }
        }
        // "07", "7.0", "7e0": not an integer as JSON writes one.
        if (pos < text.size() &&
            (IsDigit(text[pos]) || text[pos] == '.' || text[pos] == 'e' || text[pos] == 'E')) {
            return false;
        }
        id = static_cast<int32_t>(negative ? -magnitude : magnitude);
        return true;
    };

    std::vector<int32_t> ids;
    skipSpace();
    if (pos >= text.size() || text[pos] != '[') return std::nullopt;
    ++pos;
    skipSpace();
    // The empty array is settled here because the loop demands a number after each comma, which is
    // how "[1,]" is refused.
    if (pos < text.size() && text[pos] == ']') {
        ++pos;
    } else {
        for (;;) {
            int32_t id = 0;
            if (!readId(id)) return std::nullopt;
            ids.push_back(id);
            skipSpace();
            if (pos >= text.size()) return std::nullopt;
            if (text[pos] == ']') {
                ++pos;
                break;
            }
            if (text[pos] != ',') return std::nullopt;
            ++pos;
            skipSpace();
        }
    }
    skipSpace();
    if (pos != text.size()) return std::nullopt;
    return ids;
}

std::string InsectIdList::Write(const std::vector<int32_t>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) out.push_back(',');
        out += std::to_string(ids[i]);
    }
    out.push_back(']');
    return out;
}

}  // namespace fp
