/*
 * Converts between command text and a flat string map. Reading uses a hand-written Reader whose
 * methods share one position: each consumes what it recognises and returns true, or records a
 * refusal and returns false, which every caller passes straight up. TryParse hands that refusal
 * out as data, and Parse wraps TryParse to throw instead. Writing goes through the JSON library.
 */
#include "host/HostCommand.hpp"

#include <fmt/core.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/platform/Utf8.hpp"

namespace fp {

namespace {

// A single forward pass over the text; no recursion, no look-back. A refusal
// is a returned false, not a throw: the host may send anything, and
// unwinding per refused text cost more than reading it.
class Reader {
public:
    // Only a view is kept, so the text must outlive the Reader; the refusal owns its reason and
    // can be copied out.
    explicit Reader(std::string_view text) : s_(text) {}

    bool ReadObject(HostCommand::Map& out) {
        // substr shortens itself on texts under three bytes, so no length check is needed.
        // Skipping the mark still counts its bytes in reported offsets.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        SkipSpace();
        if (AtEnd()) return Fail("the text is empty, expected a JSON object");
        if (Peek() != '{') return Fail("expected a JSON object, found ", Describe());
        ++pos_;
        SkipSpace();
        if (!AtEnd() && Peek() == '}') {
            ++pos_;
        } else {
            // Each round starts by demanding a key, so a trailing comma is refused: {"a":1,} stops
            // at byte 7, on the closing brace.
            for (;;) {
                if (AtEnd() || Peek() != '"') return Fail("expected a key in double quotes");
                std::string key;
                if (!ReadString(key)) return false;
                SkipSpace();
                if (AtEnd() || Peek() != ':') return Fail("expected ':' after the key");
                ++pos_;
                SkipSpace();
                std::string value;
                if (!ReadValue(value)) return false;
                // Assigning rather than plain inserting is what lets a repeated key's later value
                // win.
                out.insert_or_assign(std::move(key), std::move(value));
                SkipSpace();
                if (!AtEnd() && Peek() == ',') {
                    ++pos_;
                    SkipSpace();
                    continue;
                }
                if (!AtEnd() && Peek() == '}') {
                    ++pos_;
                    break;
                }
                return Fail("expected ',' or '}'");
            }
        }
        SkipSpace();
        if (!AtEnd()) return Fail("unexpected text after the object");
        return true;
    }

    const HostCommand::Refusal& Refusal() const { return refusal_; }

private:
    // Records the first refusal; the reason's parts are joined only here.
    bool Fail(std::string_view reason, std::string_view detail = {}) {
        // The position is not moved after a failure, so it still marks where reading stopped.
        refusal_.at = pos_;
        refusal_.reason.assign(reason);
        refusal_.reason.append(detail);
        return false;
    }
    bool AtEnd() const { return pos_ >= s_.size(); }
    // Has no bounds check: callers rule out AtEnd first. The unsigned result makes bytes from 0x80
    // up compare above ASCII instead of negative.
    unsigned char Peek() const { return static_cast<unsigned char>(s_[pos_]); }
    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    bool DigitHere() const { return !AtEnd() && IsDigit(Peek()); }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = s_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++pos_;
        }
    }

    // Compares a prefix only, and substr throws past the end, so this relies on pos_ never
    // exceeding the text's size. At the very end it compares an empty view and gives false.
    bool LiteralHere(std::string_view word) const { return s_.substr(pos_, word.size()) == word; }

    // What stands at the current position, for a refusal; empty for an
    // unexpected character.
    std::string_view Found() const {
        const unsigned char c = Peek();
        if (c == '{') return "an object";
        if (c == '[') return "an array";
        if (c == '"') return "text";
        if (c == '-' || IsDigit(c)) return "a number";
        if (LiteralHere("true") || LiteralHere("false")) return "a boolean";
        if (LiteralHere("null")) return "null";
        return {};
    }
    std::string_view Describe() const {
        const std::string_view found = Found();
        return found.empty() ? "an unexpected character" : found;
    }

    bool ReadValue(std::string& out) {
        if (AtEnd()) return Fail("unexpected end of the text, expected a value");
        const unsigned char c = Peek();
        if (c == '"') return ReadString(out);
        if (c == '-' || IsDigit(c)) return ReadNumber(out);
        // Brackets and literals are only named for the message and never entered, so nesting costs
        // nothing.
        const std::string_view found = Found();
        if (!found.empty()) return Fail("a value must be text or a number, found ", found);
        return Fail("expected a value");
    }

    bool ReadNumber(std::string& out) {
        const size_t start = pos_;
        bool integer = true;
        if (Peek() == '-') ++pos_;
        if (AtEnd()) return Fail("invalid number");
        // A leading zero ends the integer part. In {"a":01} the value reads as "0", then the 1 at
        // byte 6 is refused as neither ',' nor '}'.
        if (Peek() == '0') {
            ++pos_;
        } else if (IsDigit(Peek())) {
            while (DigitHere()) ++pos_;
        } else {
            return Fail("invalid number");
        }
        if (!AtEnd() && Peek() == '.') {
            ++pos_;
            if (!DigitHere()) return Fail("invalid number: a digit must follow the decimal point");
            while (DigitHere()) ++pos_;
            integer = false;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos_;
            if (!DigitHere()) return Fail("invalid number: a digit must follow the exponent mark");
            while (DigitHere()) ++pos_;
            integer = false;
        }
        // The spelling is copied without converting to a numeric type, so long integers and
        // trailing zeros lose nothing.
        out.assign(s_.substr(start, pos_ - start));
        // Only the integer form is normalised; "-0.0" keeps its sign.
        if (integer && out == "-0") out = "0";
        return true;
    }

    bool ReadString(std::string& out) {
        ++pos_;  // opening quote
        for (;;) {
            // Plain ASCII runs are copied at once.
            size_t end = pos_;
            // Stops at the four kinds of byte that need a decision: quote, backslash, control
            // character and non-ASCII. The code below deals with one of them, then the loop takes
            // up the next run.
            while (end < s_.size()) {
                const auto c = static_cast<unsigned char>(s_[end]);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
                ++end;
            }
            out.append(s_.substr(pos_, end - pos_));
            pos_ = end;
            if (AtEnd()) return Fail("unterminated text");
            const unsigned char c = Peek();
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (!ReadEscape(out)) return false;
            } else if (c < 0x20) {
                // Raw line feeds and tabs inside quotes end up here; they are accepted only as
                // escapes such as \n.
                return Fail("a control character in text must be escaped");
            } else if (!ReadUtf8(out)) {
                return false;
            }
        }
    }

    // One multi-byte UTF-8 sequence, copied as it is.
    bool ReadUtf8(std::string& out) {
        // Decoded only to validate and measure. On failure pos_ has not moved, so the refusal
        // names the first byte of the bad sequence.
        const Utf8Char c = Utf8::Decode(s_, pos_);
        if (!c.valid) return Fail("invalid UTF-8 in text");
        out.append(s_.substr(pos_, c.length));
        pos_ += c.length;
        return true;
    }

    bool ReadEscape(std::string& out) {
        ++pos_;  // backslash
        if (AtEnd()) return Fail("unterminated text");
        const char e = s_[pos_];
        // The one-character escapes break out to the shared step past the letter at the end; the
        // 'u' case moves the position itself and returns directly.
        switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                ++pos_;
                uint32_t cp = 0;
                if (!ReadHex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // Code points above 0xFFFF arrive as two escapes, so the second must follow
                    // immediately.
                    if (!LiteralHere("\\u"))
                        return Fail("a high surrogate escape must be followed by a low one");
                    pos_ += 2;
                    uint32_t low = 0;
                    if (!ReadHex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return Fail("a high surrogate escape must be followed by a low one");
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return Fail("a low surrogate escape without a high one");
                }
                Utf8::Append(out, cp);
                return true;  // ReadHex4 has moved past the digits
            }
            default:
                return Fail("invalid escape in text");
        }
        ++pos_;
        return true;
    }

    bool ReadHex4(uint32_t& v) {
        // Checked up front so the loop can index four characters freely. pos_ moves only after all
        // four are valid, so a refusal points at the first digit's place.
        if (pos_ + 4 > s_.size()) return Fail("invalid \\u escape: four hex digits expected");
        v = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = s_[pos_ + i];
            uint32_t d;
            if (c >= '0' && c <= '9') {
                d = static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                d = static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                d = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return Fail("invalid \\u escape: four hex digits expected");
            }
            // Most significant digit first: "0041" runs through 0, 0, 4 and 4 * 16 + 1 = 65, the
            // letter A.
            v = v * 16 + d;
        }
        pos_ += 4;
        return true;
    }

    std::string_view s_;
    size_t pos_ = 0;
    HostCommand::Refusal refusal_;
};

}  // namespace

std::string HostCommand::Refusal::Text() const {
    return fmt::format("host command refused at byte {}: {}", at, reason);
}

std::optional<HostCommand::Map> HostCommand::TryParse(std::string_view text, Refusal* refusal) {
    Reader reader(text);
    Map out;
    if (reader.ReadObject(out)) return out;
    // Pairs read before the refusal are dropped with the local map. On success the caller's
    // refusal is left untouched.
    if (refusal) *refusal = reader.Refusal();
    return std::nullopt;
}

HostCommand::Map HostCommand::Parse(std::string_view text) {
    Refusal refusal;
    if (auto map = TryParse(text, &refusal)) return std::move(*map);
    throw HostCommandError(refusal.Text());
}

std::string HostCommand::Write(const Map& parameters) {
    // Made an object explicitly because a default JSON value is null: an empty map must write {}
    // and not null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : parameters) object[key] = value;
    try {
        // The library checks UTF-8 while dumping, not when values are assigned, so this is the
        // call that needs the guard. Its exception is translated so callers deal with
        // HostCommandError alone.
        return object.dump(2);
    } catch (const nlohmann::json::exception& e) {
        throw HostCommandError(e.what());
    }
}

}  // namespace fp
