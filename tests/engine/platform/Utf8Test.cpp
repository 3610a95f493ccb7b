// The one UTF-8 decoder: what counts as a character, and what as a stray
// byte, for text measuring, text layout and the host command reader alike.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Utf8.hpp"

namespace fp {
namespace {

// Decodes the first character of short byte strings, and appends characters to strings to decode
// them again. Each DecodeCase row becomes one test of Utf8Decode, named after the row, which
// compares code, length and validity. A broken row expects U+FFFD with length 1 and valid false,
// so a caller can step over a single byte and try again at the next. The last test runs from
// Append to Decode, and so ties the writer to the reader.
struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t code;
    size_t length;
    bool valid;
};

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, FirstCharacter) {
    const Utf8Char c = Utf8::Decode(GetParam().bytes, 0);
    EXPECT_EQ(c.code, GetParam().code);
    EXPECT_EQ(c.length, GetParam().length);
    EXPECT_EQ(c.valid, GetParam().valid);
}

// Some refused rows would give a number if their bits were merely joined: C0 AF and E0 80 AF both
// give 2F, the plain slash, ED A0 80 gives the surrogate D800, and F4 90 80 80 gives 110000, one
// past the highest code point.
INSTANTIATE_TEST_SUITE_P(Utf8, Utf8Decode,
                         testing::Values(DecodeCase{"Ascii", "a", U'a', 1, true},
                                         DecodeCase{"TwoBytes", "\xC3\xA9", U'é', 2, true},
                                         DecodeCase{"Chinese", "蛙", U'蛙', 3, true},
                                         DecodeCase{"FourBytes", "\xF0\x9F\x90\xB8", U'🐸', 4, true},
                                         DecodeCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4,
                                                    true},
                                         DecodeCase{"StrayContinuationByte", "\x80", 0xFFFD, 1, false},
                                         DecodeCase{"OverlongSlash", "\xC0\xAF", 0xFFFD, 1, false},
                                         DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", 0xFFFD, 1, false},
                                         DecodeCase{"Surrogate", "\xED\xA0\x80", 0xFFFD, 1, false},
                                         DecodeCase{"BeyondU10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
                                         DecodeCase{"NoLeadByteF5", "\xF5\x80\x80\x80", 0xFFFD, 1, false},
                                         DecodeCase{"CutShortByTheEnd", "\xE8\x9B", 0xFFFD, 1, false},
                                         DecodeCase{"BrokenByAnAsciiByte",
                                                    "\xE8"
                                                    "a\x99",
                                                    0xFFFD, 1, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Utf8, AppendWritesWhatDecodeReads) {
    for (char32_t code : {U'a', U'é', U'蛙', U'🐸', char32_t{0x10FFFF}}) {
        std::string s;
        Utf8::Append(s, code);
        const Utf8Char c = Utf8::Decode(s, 0);
        EXPECT_TRUE(c.valid);
        EXPECT_EQ(c.code, code);
        // The string began empty, so equal lengths mean Append wrote this one character and
        // nothing after it.
        EXPECT_EQ(c.length, s.size());
    }
    std::string surrogate;
    // A surrogate is no character of its own, so Append writes the three bytes of the replacement
    // character.
    Utf8::Append(surrogate, 0xD800);
    EXPECT_EQ(surrogate, "\xEF\xBF\xBD");  // U+FFFD
}

}  // namespace
}  // namespace fp
