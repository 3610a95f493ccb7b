#include "host/HostCommand.hpp"

#include <fmt/core.h>

#include <cstdint>
#include <nlohmann/json.hpp>

namespace fp {

namespace {

// A single forward pass over the text; no recursion, no look-back.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    HostCommand::Map ReadObject() {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        SkipSpace();
        if (AtEnd()) Fail("the text is empty, expected a JSON object");
        if (Peek() != '{') Fail("expected a JSON object, found " + Describe());
        ++pos_;
        SkipSpace();
        HostCommand::Map out;
        if (!AtEnd() && Peek() == '}') {
            ++pos_;
        } else {
            for (;;) {
                if (AtEnd() || Peek() != '"') Fail("expected a key in double quotes");
                std::string key = ReadString();
                SkipSpace();
                if (AtEnd() || Peek() != ':') Fail("expected ':' after the key");
                ++pos_;
                SkipSpace();
                out.insert_or_assign(std::move(key), ReadValue());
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
                Fail("expected ',' or '}'");
            }
        }
        SkipSpace();
        if (!AtEnd()) Fail("unexpected text after the object");
        return out;
    }

private:
    [[noreturn]] void Fail(std::string_view reason) const {
        throw HostCommandError(fmt::format("host command refused at byte {}: {}", pos_, reason));
    }
    bool AtEnd() const { return pos_ >= s_.size(); }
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

    bool LiteralHere(std::string_view word) const { return s_.substr(pos_, word.size()) == word; }

    // What stands at the current position, for a refusal.
    std::string Describe() const {
        const unsigned char c = Peek();
        if (c == '{') return "an object";
        if (c == '[') return "an array";
        if (c == '"') return "text";
        if (c == '-' || IsDigit(c)) return "a number";
        if (LiteralHere("true") || LiteralHere("false")) return "a boolean";
        if (LiteralHere("null")) return "null";
        return "an unexpected character";
    }

    std::string ReadValue() {
        if (AtEnd()) Fail("unexpected end of the text, expected a value");
        const unsigned char c = Peek();
        if (c == '"') return ReadString();
        if (c == '-' || IsDigit(c)) return ReadNumber();
        if (c == '{' || c == '[' || c == 't' || c == 'f' || c == 'n') {
            const std::string found = Describe();
            if (found != "an unexpected character") Fail("a value must be text or a number, found " + found);
        }
        Fail("expected a value");
    }

    std::string ReadNumber() {
        const size_t start = pos_;
        bool integer = true;
        if (Peek() == '-') ++pos_;
        if (AtEnd()) Fail("invalid number");
        if (Peek() == '0') {
            ++pos_;
        } else if (IsDigit(Peek())) {
            while (DigitHere()) ++pos_;
        } else {
            Fail("invalid number");
        }
        if (!AtEnd() && Peek() == '.') {
            ++pos_;
            if (!DigitHere()) Fail("invalid number: a digit must follow the decimal point");
            while (DigitHere()) ++pos_;
            integer = false;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos_;
            if (!DigitHere()) Fail("invalid number: a digit must follow the exponent mark");
            while (DigitHere()) ++pos_;
            integer = false;
        }
        std::string text(s_.substr(start, pos_ - start));
        if (integer && text == "-0") return "0";
        return text;
    }

    std::string ReadString() {
        ++pos_;  // opening quote
        std::string out;
        for (;;) {
            // Plain ASCII runs are copied at once.
            size_t end = pos_;
            while (end < s_.size()) {
                const auto c = static_cast<unsigned char>(s_[end]);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
                ++end;
            }
            out.append(s_.substr(pos_, end - pos_));
            pos_ = end;
            if (AtEnd()) Fail("unterminated text");
            const unsigned char c = Peek();
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c == '\\') {
                ReadEscape(out);
            } else if (c < 0x20) {
                Fail("a control character in text must be escaped");
            } else {
                ReadUtf8(out);
            }
        }
    }

    // One multi-byte UTF-8 sequence (RFC 3629: no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    void ReadUtf8(std::string& out) {
        const unsigned char lead = Peek();
        size_t follow = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead == 0xE0) {
            follow = 2;
            low = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            follow = 2;
        } else if (lead == 0xED) {
            follow = 2;
            high = 0x9F;
        } else if (lead == 0xF0) {
            follow = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            follow = 3;
        } else if (lead == 0xF4) {
            follow = 3;
            high = 0x8F;
        } else {
            Fail("invalid UTF-8 in text");
        }
        if (pos_ + follow >= s_.size()) Fail("invalid UTF-8 in text");
        for (size_t i = 1; i <= follow; ++i) {
            const auto b = static_cast<unsigned char>(s_[pos_ + i]);
            const unsigned char lo = i == 1 ? low : 0x80;
            const unsigned char hi = i == 1 ? high : 0xBF;
            if (b < lo || b > hi) Fail("invalid UTF-8 in text");
        }
        out.append(s_.substr(pos_, follow + 1));
        pos_ += follow + 1;
    }

    void ReadEscape(std::string& out) {
        ++pos_;  // backslash
        if (AtEnd()) Fail("unterminated text");
        const char e = s_[pos_];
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
                uint32_t cp = ReadHex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (!LiteralHere("\\u")) Fail("a high surrogate escape must be followed by a low one");
                    pos_ += 2;
                    const uint32_t low = ReadHex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        Fail("a high surrogate escape must be followed by a low one");
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    Fail("a low surrogate escape without a high one");
                }
                AppendUtf8(out, cp);
                return;  // ReadHex4 has moved past the digits
            }
            default:
                Fail("invalid escape in text");
        }
        ++pos_;
    }

    uint32_t ReadHex4() {
        if (pos_ + 4 > s_.size()) Fail("invalid \\u escape: four hex digits expected");
        uint32_t v = 0;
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
                Fail("invalid \\u escape: four hex digits expected");
            }
            v = v * 16 + d;
        }
        pos_ += 4;
        return v;
    }

    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

HostCommand::Map HostCommand::Parse(std::string_view text) {
    return Reader(text).ReadObject();
}

std::string HostCommand::Write(const Map& parameters) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : parameters) object[key] = value;
    try {
        return object.dump(2);
    } catch (const nlohmann::json::exception& e) {
        throw HostCommandError(e.what());
    }
}

}  // namespace fp
