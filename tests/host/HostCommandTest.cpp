// Reading host commands and writing the game's commands.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>

#include "host/HostCommand.hpp"

namespace fp {
namespace {

using Map = HostCommand::Map;

// Checks HostCommand in both directions: Parse turns a flat JSON object into a map of texts, and
// Write turns such a map back into indented JSON. One table feeds texts that must be read and
// compares whole maps, a second feeds texts that must end in a HostCommandError and looks for the
// reason in its message. Single tests then pin the full refusal message, the exact bytes Write
// produces, the round trip through both, and Write's own refusal of text that is not UTF-8.
struct ReadCase {
    const char* label;
    std::string text;
    Map expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.label;
}

class HostCommandReads : public testing::TestWithParam<ReadCase> {};

TEST_P(HostCommandReads, ToTextValues) {
    EXPECT_EQ(HostCommand::Parse(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCommandReads,
    testing::Values(
        ReadCase{"Text", R"({"cmd":"GetDeviceInfo","sn":"456"})", {{"cmd", "GetDeviceInfo"}, {"sn", "456"}}},
        ReadCase{"SpacedAsTheHomePanelWritesIt",
                 R"({"cmd":"GetDeviceInfo", "sn":"456"})",
                 {{"cmd", "GetDeviceInfo"}, {"sn", "456"}}},
        ReadCase{"Empty", " {\n\t} \r\n", {}}, ReadCase{"Integer", R"({"value":7})", {{"value", "7"}}},
        ReadCase{"NegativeInteger", R"({"value":-12})", {{"value", "-12"}}},
        ReadCase{"NegativeZeroIsZero", R"({"value":-0})", {{"value", "0"}}},
        ReadCase{"IntegerBeyond64Bits",
                 R"({"value":123456789012345678901234567890})",
                 {{"value", "123456789012345678901234567890"}}},
        ReadCase{"IntegerBeyondEveryFloat",
                 "{\"value\":1" + std::string(400, '0') + "}",
                 {{"value", "1" + std::string(400, '0')}}},
        ReadCase{"FractionAsWritten", R"({"value":1.50})", {{"value", "1.50"}}},
        ReadCase{"ExponentAsWritten", R"({"value":2E+3})", {{"value", "2E+3"}}},
        ReadCase{"Escapes", R"({"a":"\"\\\/\b\f\n\r\t"})", {{"a", "\"\\/\b\f\n\r\t"}}},
        ReadCase{"UnicodeEscapes", R"({"sn":"\u4e2d\u6587 \ud83d\udc38"})", {{"sn", "中文 🐸"}}},
        ReadCase{"EscapedNul", R"({"sn":"a\u0000b"})", {{"sn", std::string("a\0b", 3)}}},
        ReadCase{"RawUtf8", R"({"sn":"青蛙🐸"})", {{"sn", "青蛙🐸"}}},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"cmd\":\"GetGold\"}", {{"cmd", "GetGold"}}},
        ReadCase{"TheLastOfTwoEqualKeysWins",
                 R"({"cmd":"GetGold","cmd":"GetLastGold"})",
                 {{"cmd", "GetLastGold"}}},
        ReadCase{"KeysAreKeptAsWritten",
                 R"({"CMD":"x","Cmd":"y","":"z"})",
                 {{"CMD", "x"}, {"Cmd", "y"}, {"", "z"}}}),
    [](const auto& tested) { return std::string(tested.param.label); });

struct RefusalCase {
    const char* label;
    std::string text;
    // Matched as a substring, since the whole message starts with the byte at which reading
    // stopped.
    const char* reason;  // a part of the refusal's message
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.label;
}

class HostCommandRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(HostCommandRefuses, WithTheReason) {
    try {
        HostCommand::Parse(GetParam().text);
        FAIL() << "accepted";
    } catch (const HostCommandError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(GetParam().reason));
    }
}

// A leading zero ends the number, so in 07 the 7 stands where a comma or brace is due. The UTF-8
// cases cover the ranges a plain lead-and-continuation check lets through: C0 AF and E0 80 AF are
// longer spellings of the slash, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000,
// one past the last code point. The megabyte texts hold 1048576 opening brackets and must be
// refused at the first one that does not fit; a reader that recursed into them could run out of
// stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostCommandRefuses,
    testing::Values(
        RefusalCase{"EmptyText", "", "the text is empty"},
        RefusalCase{"NotJson", "GetGold", "expected a JSON object, found an unexpected character"},
        RefusalCase{"TopLevelArray", R"(["cmd","GetGold"])", "found an array"},
        RefusalCase{"TopLevelText", R"("GetGold")", "found text"},
        RefusalCase{"TopLevelNumber", "7", "found a number"},
        RefusalCase{"TopLevelNull", "null", "found null"},
        RefusalCase{"ObjectValue", R"({"cmd":"GetGold","value":{"n":7}})", "found an object"},
        RefusalCase{"ArrayValue", R"({"cmd":"GetGold","value":[7]})", "found an array"},
        RefusalCase{"TrueValue", R"({"cmd":"GetGold","value":true})", "found a boolean"},
        RefusalCase{"FalseValue", R"({"cmd":"GetGold","value":false})", "found a boolean"},
        RefusalCase{"NullValue", R"({"cmd":"GetGold","value":null})", "found null"},
        RefusalCase{"BrokenLiteral", R"({"value":nul})", "expected a value"},
        RefusalCase{"MissingValue", R"({"cmd":})", "expected a value"},
        RefusalCase{"MissingColon", R"({"cmd" "GetGold"})", "expected ':'"},
        RefusalCase{"UnquotedKey", R"({cmd:"GetGold"})", "expected a key"},
        RefusalCase{"TrailingComma", R"({"cmd":"GetGold",})", "expected a key"},
        RefusalCase{"MissingBrace", R"({"cmd":"GetGold")", "expected ',' or '}'"},
        RefusalCase{"TextAfterTheObject", R"({"cmd":"GetGold"}{})", "unexpected text after the object"},
        RefusalCase{"UnterminatedText", R"({"cmd":"GetGo)", "unterminated text"},
        RefusalCase{"RawControlCharacter", "{\"cmd\":\"Get\nGold\"}", "control character"},
        RefusalCase{"UnknownEscape", R"({"cmd":"\x41"})", "invalid escape"},
        RefusalCase{"ShortUnicodeEscape", R"({"cmd":"\u41"})", "four hex digits"},
        RefusalCase{"LoneHighSurrogate", R"({"sn":"\ud83d"})", "high surrogate"},
        RefusalCase{"HighSurrogateThenNoLow", R"({"sn":"\ud83d\u0041"})", "high surrogate"},
        RefusalCase{"LoneLowSurrogate", R"({"sn":"\udc38"})", "low surrogate"},
        RefusalCase{"LeadingZero", R"({"value":07})", "expected ',' or '}'"},
        RefusalCase{"BareMinus", R"({"value":-})", "invalid number"},
        RefusalCase{"BareDecimalPoint", R"({"value":1.})", "decimal point"},
        RefusalCase{"BareExponent", R"({"value":1e})", "exponent"},
        RefusalCase{"PlusSign", R"({"value":+7})", "expected a value"},
        RefusalCase{"StrayContinuationByte", "{\"sn\":\"\x80\"}", "invalid UTF-8"},
        RefusalCase{"OverlongSlash", "{\"sn\":\"\xC0\xAF\"}", "invalid UTF-8"},
        RefusalCase{"OverlongThreeBytes", "{\"sn\":\"\xE0\x80\xAF\"}", "invalid UTF-8"},
        RefusalCase{"EncodedSurrogate", "{\"sn\":\"\xED\xA0\x80\"}", "invalid UTF-8"},
        RefusalCase{"BeyondU10FFFF", "{\"sn\":\"\xF4\x90\x80\x80\"}", "invalid UTF-8"},
        RefusalCase{"CutSequence", "{\"sn\":\"\xE4\xB8\"}", "invalid UTF-8"},
        RefusalCase{"SequenceCutByTheEnd", "{\"sn\":\"\xF0\x9F", "invalid UTF-8"},
        RefusalCase{"Utf8OutsideText", "{\xE4\xB8\xAD:1}", "expected a key"},
        RefusalCase{"AMegabyteOfArrays", std::string(1 << 20, '['), "found an array"},
        RefusalCase{"AMegabyteOfObjects", std::string(1 << 20, '{'), "expected a key"},
        RefusalCase{"DeepValues", R"({"a":)" + std::string(1 << 20, '['), "found an array"}),
    [](const auto& tested) { return std::string(tested.param.label); });

// Pins the complete message, where the table above looks at a part of it. The byte counts from 0:
// the colon after "value" is byte 24, so the boolean begins at 25.
TEST(HostCommandTest, ARefusalNamesTheByteWhereReadingStopped) {
    try {
        HostCommand::Parse(R"({"cmd":"GetGold","value":true})");
        FAIL() << "accepted";
    } catch (const HostCommandError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "host command refused at byte 25: a value must be text or a number, found a boolean");
    }
}

TEST(HostCommandTest, WritesTheOneKeyCommandAsThreeLines) {
    // Two spaces of indent, one space after the colon and no line break after the closing brace
    // are all part of the expected bytes.
    EXPECT_EQ(HostCommand::Write({{"cmd", "GetDeviceInfo"}}), "{\n  \"cmd\": \"GetDeviceInfo\"\n}");
}

TEST(HostCommandTest, WritesSeveralKeysOnePerLineWithCommasBetween) {
    EXPECT_EQ(HostCommand::Write({{"cmd", "GetGold"}, {"note", "金币 \"7\""}}),
              "{\n  \"cmd\": \"GetGold\",\n  \"note\": \"金币 \\\"7\\\"\"\n}");
}

TEST(HostCommandTest, WhatItWritesReadsBackTheSame) {
    const Map command{{"cmd", "appWindow"}, {"sn", "青蛙🐸\n\t\\"}};
    // The line break, the tab and the backslash must be escaped on writing, since Parse refuses
    // raw control characters inside text.
    EXPECT_EQ(HostCommand::Parse(HostCommand::Write(command)), command);
}

TEST(HostCommandTest, RefusesToWriteTextThatIsNotUtf8) {
    // The byte FF occurs nowhere in valid UTF-8, so this text cannot be written as JSON; the
    // failure has the same type as a refused read.
    EXPECT_THROW(HostCommand::Write({{"cmd", "\xFF"}}), HostCommandError);
}

}  // namespace
}  // namespace fp
