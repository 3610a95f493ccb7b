/*
 * Checks how scenario text, one JSON object to a line, becomes a list of steps, and how bad input
 * is refused. Parse reads a whole stream and keeps the line numbers, ParseLine turns one line into
 * a step under the number it is given, and ParseDuration reads the lengths of time used by clock
 * steps. A bad line raises a ScenarioError with its line and reason, whereas a bad duration gives
 * an empty optional. The two tables run one test per row, and the remaining tests look at the
 * fields a step fills.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/ScenarioParser.hpp"

namespace fp {
namespace {

using namespace std::chrono_literals;
using K = ScenarioStep::Kind;

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
struct Malformed {
    const char* name;
    const char* text;    // one scenario line
    const char* reason;  // a fragment of the reason given
};

class MalformedLine : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedLine, IsRefusedWithItsNumberAndReason) {
    // Two good lines first: the number is the line's place in the file.
    std::istringstream in(std::string("# comment\n{\"frames\": 1}\n") + GetParam().text +
                          "\n{\"dump\": true}\n");
    // A try block is used because both the line and the reason of the error are checked. FAIL
    // returns from the test at once if the line was accepted.
    try {
        ScenarioParser::Parse(in);
        FAIL() << "accepted: " << GetParam().text;
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.Line(), 3);
        // Comparing a fragment lets the wording around it change without breaking the row.
        EXPECT_NE(e.Reason().find(GetParam().reason), std::string::npos) << e.Reason();
    }
}

// Several rows sit on the edge of a number type. 18446744073709551615 is the largest unsigned
// 64-bit value and the index 18446744073709551616 is one more, so a careless conversion would wrap
// to 0. 4000000000 fits 32 bits unsigned but not signed. The rows with a repeated key matter
// because a JSON object usually keeps one of the two values without complaint; the check also has
// to reach objects inside a step.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedLine,
    testing::Values(
        Malformed{"NotJson", "{frames: 1}", "not JSON"},
        Malformed{"TwoSteps", R"({"frames": 1, "dump": true})", "exactly one key"},
        Malformed{"Array", R"([1, 2])", "exactly one key"},
        Malformed{"UnknownStep", R"({"jump": 3})", "unknown step \"jump\""},
        Malformed{"NegativeFrames", R"({"frames": -2})", "whole number"},
        Malformed{"FractionalFrames", R"({"frames": 1.5})", "whole number"},
        Malformed{"NegativeSeconds", R"({"seconds": -1})", "0 or more"},
        Malformed{"SecondsPastAFrameCount", R"({"seconds": 1e300})", "at most 9e9 seconds"},
        Malformed{"BadDuration", R"({"clock": "+42x"})", "neither a duration"},
        Malformed{"ClockPastTheClocksYears", R"({"clock": "9999-12-31 23:59:59"})", "beyond the years"},
        Malformed{"BadAnswer", R"({"answer": "maybe"})", "confirm, cancel, cage, eat"},
        Malformed{"TapNumber", R"({"tap": 3})", "object path"},
        Malformed{"TapEmpty", R"({"tap": ""})", "non-empty"},
        Malformed{"DragWithoutEnd", R"({"drag": {"from": [1, 2]}})", "one of \"to\" and \"by\""},
        Malformed{"DragBothEnds", R"({"drag": {"from": [1, 2], "to": [3, 4], "by": [1, 1]}})",
                  "one of \"to\" and \"by\""},
        Malformed{"DragZeroFrames", R"({"drag": {"from": [1, 2], "by": [1, 1], "frames": 0}})",
                  "at least one frame"},
        Malformed{"DragBadPoint", R"({"drag": {"from": [1], "by": [1, 1]}})", "[x, y]"},
        Malformed{"ExpectEmpty", R"({"expect": {}})", "field paths"},
        Malformed{"ExpectBadPath", R"({"expect": {"pet..level": 1}})", "not a field path"},
        Malformed{"ExpectMisspeltMatcher", R"({"expect": {"insects": {"atleast": 1}}})", "no matcher"},
        Malformed{"ExpectAtLeastText", R"({"expect": {"insects": {"atLeast": "one"}}})", "takes a number"},
        Malformed{"ExpectLogBoth", R"({"expectLog": {"text": "a", "part": "b"}})", "one of"},
        Malformed{"ExpectHostNoCmd", R"({"expectHost": {"count": 1}})", "needs \"cmd\""},
        Malformed{"HostNumber", R"({"host": 5})", "command object"},
        Malformed{"HostAnswersUnknown", R"({"hostAnswers": {"coins": 5}})", "no setting \"coins\""},
        Malformed{"HostAnswersTextGold", R"({"hostAnswers": {"gold": "5"}})", "whole number"},
        Malformed{"DumpFalse", R"({"dump": false})", "takes true"},
        Malformed{"IndexOfTwentyDigits", R"({"expect": {"cage.18446744073709551616.num": 1}})",
                  "more than nine digits"},
        Malformed{"FramesAsManyAsACounterHolds", R"({"frames": 18446744073709551615})",
                  "at most 100000000 frames"},
        Malformed{"DragOfFourBillionFrames",
                  R"({"drag": {"from": [1, 2], "by": [1, 1], "frames": 4000000000}})",
                  "at most 100000000 frames"},
        Malformed{"KeyGivenTwice", R"({"frames": 1, "frames": 2})", "\"frames\" is given twice"},
        Malformed{"KeyGivenTwiceInside", R"({"drag": {"from": [1, 2], "by": [1, 1], "by": [5, 5]}})",
                  "\"by\" is given twice"}),
    [](const testing::TestParamInfo<Malformed>& c) { return std::string(c.param.name); });

TEST(ScenarioParser, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    std::istringstream in("\n# a comment\n  // another\n{\"frames\": 5}\r\n\n   {\"dump\": true}\n");
    const auto steps = ScenarioParser::Parse(in);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, K::Frames);
    EXPECT_EQ(steps[0].count, 5u);
    EXPECT_EQ(steps[0].line, 4);
    EXPECT_EQ(steps[1].kind, K::Dump);
    EXPECT_EQ(steps[1].line, 6);
}

TEST(ScenarioParser, HostCommandObjectIsSentCompactAndTextVerbatim) {
    const auto object = ScenarioParser::ParseLine(R"({"host": {"cmd": "GetGold", "value": 7}})", 1);
    EXPECT_EQ(object.kind, K::Host);
    EXPECT_EQ(object.text, R"({"cmd":"GetGold","value":7})");
    // A text goes out as it is, broken JSON included, to try the bridge.
    const auto text = ScenarioParser::ParseLine(R"({"host": "{\"cmd\": \"GetGold\""})", 1);
    // Unquoting the JSON text removes one level of backslashes and nothing else: the space after
    // the colon stays, and so does the lack of a closing brace.
    EXPECT_EQ(text.text, R"({"cmd": "GetGold")");
}

// A tap target is either a path or an insect index. The index is optional, so that insect 0 can be
// told from no insect at all.
TEST(ScenarioParser, TapTargets) {
    const auto path = ScenarioParser::ParseLine(R"({"tap": "Canvas/HomePanel/FeedButton"})", 1);
    EXPECT_EQ(path.path, "Canvas/HomePanel/FeedButton");
    EXPECT_FALSE(path.insect);
    const auto insect = ScenarioParser::ParseLine(R"({"tap": {"insect": 2}})", 1);
    ASSERT_TRUE(insect.insect);
    EXPECT_EQ(*insect.insect, 2);
}

// When the drag starts at an object, its path is stored and the start point stays empty. The
// offset shares the field "to" with an end point, so byOffset has to be read before "to" is used.
TEST(ScenarioParser, DragFromObjectByOffset) {
    const auto s =
        ScenarioParser::ParseLine(R"({"drag": {"from": "Background", "by": [-300, 0], "frames": 4}})", 1);
    EXPECT_EQ(s.kind, K::Drag);
    EXPECT_EQ(s.path, "Background");
    EXPECT_FALSE(s.from);
    EXPECT_TRUE(s.byOffset);
    EXPECT_EQ(s.to, (Vector2{-300, 0}));
    EXPECT_EQ(s.count, 4u);
}

// A step fills clockBy or clockAt, and an empty clockAt means the clock is moved by an amount.
// 4200 minutes are 70 hours; the cast brings them to the system clock's own unit for the
// comparison.
TEST(ScenarioParser, ClockTakesADurationOrALocalTime) {
    const auto by = ScenarioParser::ParseLine(R"({"clock": "+4200m"})", 1);
    EXPECT_EQ(by.clockBy, std::chrono::duration_cast<std::chrono::system_clock::duration>(4200min));
    EXPECT_FALSE(by.clockAt);
    const auto at = ScenarioParser::ParseLine(R"({"clock": "2025-01-02 03:04:05"})", 1);
    ASSERT_TRUE(at.clockAt);
    EXPECT_EQ(at.clockAt->ToString(), "2025-01-02 03:04:05");
}

// The set flags tell a setting left out from one given as null. Here the serial is named with
// null, so setSerial is true while serial is empty, and gold isn't named, so its flag stays false.
TEST(ScenarioParser, HostAnswersChangeOnlyWhatTheyName) {
    const auto s = ScenarioParser::ParseLine(R"({"hostAnswers": {"lastGold": 40, "serial": null}})", 1);
    EXPECT_TRUE(s.setLastGold);
    EXPECT_EQ(s.lastGold, 40);
    EXPECT_TRUE(s.setSerial);
    EXPECT_FALSE(s.serial);
    EXPECT_FALSE(s.setGold);
}

// The inner steps are written inside the repeat's one line, so they carry its number, 9, and a
// failure in them points to a line that exists in the file.
TEST(ScenarioParser, RepeatHoldsItsStepsOnItsLine) {
    const auto s = ScenarioParser::ParseLine(
        R"({"repeat": {"times": 3, "steps": [{"tap": "A"}, {"seconds": 1.5}]}})", 9);
    EXPECT_EQ(s.kind, K::Repeat);
    EXPECT_EQ(s.count, 3u);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].kind, K::Tap);
    EXPECT_EQ(s.steps[0].path, "A");
    EXPECT_EQ(s.steps[1].seconds, 1.5);
    EXPECT_EQ(s.steps[1].line, 9);
}

TEST(ScenarioParser, RepeatsNestOnlySoDeep) {
    // Wraps a frames step in the given number of repeats from the inside out: depth 2 gives a
    // repeat holding a repeat holding the frames step. The limit itself is still accepted, and one
    // more is refused.
    auto nested = [](int depth) {
        std::string line = R"({"frames": 1})";
        for (int i = 0; i < depth; ++i) line = R"({"repeat": {"times": 1, "steps": [)" + line + "]}}";
        return line;
    };
    EXPECT_NO_THROW(ScenarioParser::ParseLine(nested(ScenarioParser::kMaxRepeatDepth), 1));
    try {
        ScenarioParser::ParseLine(nested(ScenarioParser::kMaxRepeatDepth + 1), 4);
        FAIL() << "a repeat too deep was taken";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.Line(), 4);
        EXPECT_NE(e.Reason().find("nest at most"), std::string::npos) << e.Reason();
    }
}

// Any value nested thousands deep (a host command, an expectation) is
// refused before the JSON library walks it by recursion.
TEST(ScenarioParser, DeeplyNestedLinesAreRefusedWhole) {
    for (const char* step : {"host", "expect", "repeat"}) {
        const std::string deep =
            std::string("{\"") + step + "\": " + std::string(20000, '[') + std::string(20000, ']') + "}";
        try {
            ScenarioParser::ParseLine(deep, 2);
            FAIL() << step;
        } catch (const ScenarioError& e) {
            // A bare array isn't a valid repeat or set of expectations either, so this reason
            // shows that the depth is checked before the shape of the step.
            EXPECT_NE(e.Reason().find("nests deeper than"), std::string::npos) << e.Reason();
        }
    }
    // Brackets inside a text do not count.
    EXPECT_NO_THROW(ScenarioParser::ParseLine("{\"expectLog\": \"" + std::string(200, '[') + "\"}", 1));
}

// A count of 0 is a demand that the line was not seen, which differs from giving no count. That is
// why expectCount is optional. A plain text after expectHost is short for naming the command.
TEST(ScenarioParser, ExpectationCounts) {
    const auto log = ScenarioParser::ParseLine(R"({"expectLog": {"part": "生成", "count": 0}})", 1);
    EXPECT_TRUE(log.part);
    EXPECT_EQ(log.text, "生成");
    EXPECT_EQ(log.expectCount, 0u);
    const auto host = ScenarioParser::ParseLine(R"({"expectHost": "appWindow"})", 1);
    EXPECT_EQ(host.text, "appWindow");
    EXPECT_FALSE(host.expectCount);
}

struct DurationCase {
    const char* name;
    const char* text;
    std::optional<std::chrono::seconds> seconds;  // none: refused
};

class Duration : public testing::TestWithParam<DurationCase> {};

// A row without seconds expects a refusal and has to leave here, before the value is read. The
// others are compared in whole seconds, as the clock's unit may be finer.
TEST_P(Duration, Parses) {
    const auto got = ScenarioParser::ParseDuration(GetParam().text);
    if (!GetParam().seconds) {
        EXPECT_FALSE(got) << GetParam().text;
        return;
    }
    ASSERT_TRUE(got) << GetParam().text;
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*got), *GetParam().seconds);
}

// Units add up: 1d12h30m is 86400 + 43200 + 1800 = 131400 s. A leading sign is optional, a
// fraction is allowed, and each number needs its unit directly after it. The huge row comes to
// over 8.6e15 s, more than a 64-bit count of microseconds can hold, so it has to be refused and
// not overflow.
INSTANTIATE_TEST_SUITE_P(
    Texts, Duration,
    testing::Values(DurationCase{"Minutes", "+4200m", 252000s}, DurationCase{"Days", "+3d", 259200s},
                    DurationCase{"NoSign", "90s", 90s}, DurationCase{"Back", "-1h", -3600s},
                    DurationCase{"Combined", "+1d12h30m", 131400s}, DurationCase{"Fraction", "1.5h", 5400s},
                    DurationCase{"Empty", "", std::nullopt}, DurationCase{"SignOnly", "+", std::nullopt},
                    DurationCase{"NoUnit", "+42", std::nullopt},
                    DurationCase{"UnknownUnit", "+3w", std::nullopt},
                    DurationCase{"UnitOnly", "m", std::nullopt}, DurationCase{"Space", "+3 d", std::nullopt},
                    DurationCase{"Huge", "+99999999999d", std::nullopt}),
    [](const testing::TestParamInfo<DurationCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace fp
