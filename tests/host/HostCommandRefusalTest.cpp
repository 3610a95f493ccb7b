// The non-throwing reading of host commands: it must refuse exactly what the
// throwing one refuses, at the same byte and for the same reason, and accept
// the same maps.
#include <gtest/gtest.h>

#include <string>

#include "host/HostCommand.hpp"

namespace fp {
namespace {

// Runs each text through both HostCommand::TryParse and HostCommand::Parse and holds the two
// results against each other. Parse serves as the reference: when it returns a map, TryParse must
// return an equal one, and when it throws, TryParse must come back empty with a Refusal whose
// Text() equals the exception's message. The cases in the table carry no expected outcome, so the
// single tests after it pin exact bytes and reasons.
struct AgreementCase {
    const char* label;
    std::string text;
};
void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.label;
}

class HostCommandTryParse : public testing::TestWithParam<AgreementCase> {};

TEST_P(HostCommandTryParse, AgreesWithParse) {
    const std::string& text = GetParam().text;
    HostCommand::Refusal refusal;
    const auto tried = HostCommand::TryParse(text, &refusal);
    try {
        const HostCommand::Map parsed = HostCommand::Parse(text);
        ASSERT_TRUE(tried.has_value()) << "refused: " << refusal.Text();
        EXPECT_EQ(*tried, parsed);
    } catch (const HostCommandError& e) {
        ASSERT_FALSE(tried.has_value());
        EXPECT_EQ(refusal.Text(), e.what());
        // The bound is inclusive because a text that ends too early is refused at its size, one
        // past its last byte.
        EXPECT_LE(refusal.at, text.size());
    }
}

// The two texts with a NUL pass their length, since a std::string made from the bare literal would
// end at the NUL: 12 bytes with it inside the quotes, 3 with it between the braces.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostCommandTryParse,
    testing::Values(
        AgreementCase{"Gold", R"({"cmd":"GetGold","value":7})"}, AgreementCase{"EmptyObject", "{}"},
        AgreementCase{"Serial", "\xEF\xBB\xBF {\"cmd\":\"GetDeviceInfo\",\"sn\":\"\xE4\xB8\xAD\"} "},
        AgreementCase{"Empty", ""}, AgreementCase{"NotJson", "GetGold"},
        AgreementCase{"BooleanValue", R"({"value":true})"}, AgreementCase{"EndsInsideAKey", R"({"cm)"},
        AgreementCase{"EndsAfterTheColon", R"({"cmd":)"}, AgreementCase{"BadEscape", R"({"cmd":"\q"})"},
        AgreementCase{"SurrogateThenBadHex", R"({"sn":"\ud83d\uZZZZ"})"},
        AgreementCase{"CutUtf8", "{\"sn\":\"\xE4\xB8"},
        AgreementCase{"NulInText", std::string("{\"sn\":\"a\0b\"}", 12)},
        AgreementCase{"NulOutsideText", std::string("{\0}", 3)}, AgreementCase{"TrailingText", R"({} x)"},
        AgreementCase{"BareExponent", R"({"value":2e})"}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST(HostCommandTryParseTest, ARefusalSaysWhereAndWhy) {
    HostCommand::Refusal refusal;
    EXPECT_FALSE(HostCommand::TryParse(R"({"cmd":"GetGold","value":true})", &refusal));
    // Counted from 0, "cmd" takes bytes 1 to 5, "GetGold" 7 to 15, "value" 17 to 23 and its colon
    // 24, so the boolean starts at 25.
    EXPECT_EQ(refusal.at, 25u);
    EXPECT_EQ(refusal.reason, "a value must be text or a number, found a boolean");
    EXPECT_EQ(refusal.Text(),
              "host command refused at byte 25: a value must be text or a number, found a boolean");
}

TEST(HostCommandTryParseTest, ARefusalAtTheEndNamesTheTextsSize) {
    HostCommand::Refusal refusal;
    EXPECT_FALSE(HostCommand::TryParse(R"({"cmd":"GetGold")", &refusal));
    // The text fills bytes 0 to 15, so 16 is the place where the missing brace would stand.
    EXPECT_EQ(refusal.at, 16u);
    EXPECT_EQ(refusal.reason, "expected ',' or '}'");
}

// A later key of the same name does not make an object value acceptable:
// the text is refused where the object stands.
TEST(HostCommandTryParseTest, AnObjectValueIsRefusedEvenWhenItsKeyComesAgain) {
    HostCommand::Refusal refusal;
    EXPECT_FALSE(HostCommand::TryParse(R"({"ue":{},"ue":5})", &refusal));
    EXPECT_EQ(refusal.at, 6u);
    EXPECT_EQ(refusal.reason, "a value must be text or a number, found an object");
}

// The refusal argument may be left out; the empty result alone then tells that the text was
// refused.
TEST(HostCommandTryParseTest, RefusesWithoutARefusalToFill) {
    EXPECT_FALSE(HostCommand::TryParse("[]").has_value());
    EXPECT_EQ(HostCommand::TryParse(R"({"sn":"1"})"), (HostCommand::Map{{"sn", "1"}}));
}

}  // namespace
}  // namespace fp
