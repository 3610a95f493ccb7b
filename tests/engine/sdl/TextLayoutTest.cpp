// Line breaking of styled text, measured with the fixed measurer (a narrow
// character 0.5 em, a wide one 1 em, lines 1.2 em high) so every width is
// known.
#include <gtest/gtest.h>

#include "engine/sdl/TextLayout.hpp"

namespace fp {
namespace {

// Runs of styled text go through TextLayout::Lay with fixed character widths, and the lines that
// come back are either flattened to strings or checked for place and size. MakeRun builds the
// input, Fixed adapts the measurer to the callback that Lay takes, and Texts turns the result into
// something a table row can state. One parameterised test runs the table of breaking rules, and
// the two plain tests after it check the numbers that the strings can't show.
Vector2 Fixed(const TextRun& run, std::string_view s) {
    return FixedTextMeasurer{}.MeasureLine(TextStyle{{}, run.fontSize, run.bold, run.italic}, s);
}

TextRun MakeRun(std::string text, float size = 10) {
    return TextRun{std::move(text), Color{}, size, false, false};
}

// The lines' texts, pieces joined with '|'.
std::vector<std::string> Texts(const std::vector<TextLayout::Line>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string s;
        // The separator goes before each piece but the first, so "coin " and "7" on one line give
        // "coin |7". A line without pieces becomes an empty string and still counts as a line.
        for (size_t i = 0; i < l.pieces.size(); ++i) s += (i ? "|" : "") + l.pieces[i].text;
        out.push_back(s);
    }
    return out;
}

struct BreakCase {
    const char* name;
    std::vector<std::string> runs;  // each at 10 units
    // With a width of 0 there is no limit and just the newlines break the text.
    float width;
    std::vector<std::string> lines;
};

class LineBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, Lay) {
    std::vector<TextRun> runs;
    for (const auto& r : GetParam().runs) runs.push_back(MakeRun(r));
    EXPECT_EQ(Texts(TextLayout::Lay(runs, GetParam().width, Fixed)), GetParam().lines);
}

// At 10 units a narrow character is 5 wide and a wide one 10. "feed the" is 8 × 5 = 40 and fits in
// 45, while the whole text is 65 and has to wrap. The space at a break is absent from the expected
// text. The last argument makes each row's name part of its test's name, so names must be unique
// and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, LineBreaks,
    testing::Values(
        BreakCase{"NoLimitKeepsOneLine", {"feed the frog"}, 0, {"feed the frog"}},
        BreakCase{"WrapsBetweenWords", {"feed the frog"}, 45, {"feed the", "frog"}},
        // "feed " is 25 wide: the space may hang past the edge.
        BreakCase{"TrailingSpaceTakesNoRoom", {"feed frog"}, 20, {"feed", "frog"}},
        BreakCase{"WideCharactersBreakBetweenWords", {"喂食青蛙吧"}, 30, {"喂食", "青蛙吧"}},
        BreakCase{"WordAfterWideCharacters", {"金币12"}, 25, {"金币", "12"}},
        BreakCase{"OverlongWordSplitsBetweenCharacters", {"abcdefgh"}, 20, {"abcd", "efgh"}},
        BreakCase{"NewlinesStartLines", {"a\n\nb"}, 0, {"a", "", "b"}},
        BreakCase{"RunsStayApartInALine", {"coin ", "7"}, 0, {"coin |7"}},
        BreakCase{"RunsWrapTogether", {"ab ", "cd ", "ef"}, 30, {"ab |cd", "ef"}},
        BreakCase{"NotUtf8CountsByteByByte", {"a\xff"}, 0, {"a\xff"}},
        // Chinese as a reader expects it (a wide character is 10 units here).
        BreakCase{"ChineseWordsStayWhole",
                  {"前腿也冒出来啦，快要变成青蛙了！"},
                  70,
                  {"前腿也冒出来", "啦，快要变成", "青蛙了！"}},
        BreakCase{"ClosingPunctuationNeverStartsALine", {"喂食青蛙吧。"}, 50, {"喂食", "青蛙吧。"}},
        BreakCase{"QuestionMarkStaysWithItsWord",
                  {"跳得更高了，你看见了吗？"},
                  110,
                  {"跳得更高了，你看见", "了吗？"}},
        BreakCase{"NoLoneCharacterOnTheLastLine", {"谢谢你每天来喂我！"}, 80, {"谢谢你每天来", "喂我！"}},
        BreakCase{"NoLoneCharacterAfterACommaEither",
                  {"蛙币不足，明天再来喂养吧！"},
                  120,
                  {"蛙币不足，明天再来", "喂养吧！"}},
        BreakCase{"OpeningPunctuationNeverEndsALine", {"确定放进“笼子”吗"}, 50, {"确定放进", "“笼子”吗"}},
        BreakCase{"TheLineAboveKeepsTwoCharacters", {"我来了！"}, 20, {"我来", "了！"}},
        BreakCase{"WordSpanningRunsStaysWhole", {"快要变", "成青蛙"}, 30, {"快要", "变|成", "青蛙"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TextLayout, PiecesArePlacedLeftToRightWithTheirOwnSizes) {
    const auto lines = TextLayout::Lay({MakeRun("ab", 10), MakeRun("金", 20)}, 0, Fixed);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].pieces.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].pieces[0].x, 0);
    EXPECT_FLOAT_EQ(lines[0].pieces[1].x, 10);
    EXPECT_FLOAT_EQ(lines[0].width, 30);
    EXPECT_FLOAT_EQ(lines[0].height, 24);  // the taller run's line
}

TEST(TextLayout, AnEmptyLineTakesItsRunsHeight) {
    // Together the runs read "a", two newlines, "b". The second newline belongs to the run of size
    // 20, so the empty line it ends is 20 × 1.2 = 24 high.
    const auto lines = TextLayout::Lay({MakeRun("a\n", 10), MakeRun("\nb", 20)}, 0, Fixed);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[1].height, 24);
    // The size is the widest line by the sum of the heights: "a" is 5 wide and "b" 10.
    EXPECT_EQ(TextLayout::Size(lines), (Vector2{10, 12 + 24 + 24}));
}

}  // namespace
}  // namespace fp
