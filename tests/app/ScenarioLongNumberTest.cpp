// Numbers too long for a double in a scenario's clock step: a malformed
// line (ScenarioError) or no duration, never another failure.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/ScenarioParser.hpp"

namespace fp {
namespace {

const std::string kDigits(400, '9');

TEST(ScenarioLongNumberTest, ADurationBeyondADoubleIsNone) {
    EXPECT_FALSE(ScenarioParser::ParseDuration("+" + kDigits + "s").has_value());
    EXPECT_FALSE(ScenarioParser::ParseDuration(kDigits + "." + kDigits + "m").has_value());
}

TEST(ScenarioLongNumberTest, AClockStepBeyondADoubleIsAMalformedLine) {
    std::istringstream in("{\"frames\": 1}\n{\"clock\": \"+" + kDigits + "s\"}\n");
    try {
        ScenarioParser::Parse(in);
        FAIL() << "accepted";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.Line(), 2);
    }
}

TEST(ScenarioLongNumberTest, ManyLeadingZerosStillReadAsTheirValue) {
    const auto d = ScenarioParser::ParseDuration("+" + std::string(400, '0') + "90s");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, std::chrono::seconds(90));
}

}  // namespace
}  // namespace fp
