// UTF-8 as RFC 3629 has it (no overlong forms, no surrogates, nothing
// above U+10FFFF): the one decoder that text measuring, text layout and the
// host command reader share, so they agree on what a character is.
//
//   for (size_t i = 0; i < s.size();) {
//       const Utf8Char c = Utf8::Decode(s, i);
//       i += c.length;              // at least 1: a walk always ends
//       if (!c.valid) ...;          // one stray byte, c.code is U+FFFD
//   }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fp {

struct Utf8Char {
    char32_t code = 0;  // U+FFFD for a byte that starts no valid sequence
    size_t length = 1;  // bytes taken: the sequence, or the one stray byte
    bool valid = true;
};

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // The character starting at s[at]; at must be below s.size(). A
    // sequence cut short by the end of s is invalid.
    static Utf8Char Decode(std::string_view s, size_t at);
    // Appends the code point's encoding (a surrogate or a value above
    // U+10FFFF appends U+FFFD).
    static void Append(std::string& out, char32_t code);
};

}  // namespace fp
