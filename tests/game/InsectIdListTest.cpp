// The "RefreshInsect" id list: what it reads, what it refuses, what it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/InsectIdList.hpp"

namespace fp {
namespace {

using Ids = std::vector<int32_t>;

// Pins down the text form of an insect id list in both directions. Each table row pairs a text
// with the ids Parse must return, or with nullopt where the whole text must be refused, and one
// parameterized body compares the two. Two plain tests then fix the exact text Write gives and
// show that Parse reads such text back.
struct ListCase {
    const char* label;
    std::string text;
    std::optional<Ids> expected;  // none: refused
};
// gtest picks this up by argument-dependent lookup, so a failing case shows its label instead of
// the struct's raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.label;
}

class InsectIdListParses : public testing::TestWithParam<ListCase> {};

TEST_P(InsectIdListParses, OrRefuses) {
    // Both sides are optionals, so a refusal never equals an empty list, and "[1,2" may not come
    // back as a partly read {1, 2}.
    EXPECT_EQ(InsectIdList::Parse(GetParam().text), GetParam().expected);
}

// The NUL case passes length 4, because a string built from the bare literal would end at the NUL
// as "[1". The megabyte of brackets must be refused without exhausting the stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsectIdListParses,
    testing::Values(ListCase{"Compact", "[4,4,7]", Ids{4, 4, 7}}, ListCase{"Empty", "[]", Ids{}},
                    ListCase{"SpacesAsTheMessageMayCarry", "[3, 3, 7]", Ids{3, 3, 7}},
                    ListCase{"WhitespaceEverywhere", " \t[\n 1 ,\r2 ] \n", Ids{1, 2}},
                    ListCase{"EmptyWithSpaces", "[ ]", Ids{}}, ListCase{"Zero", "[0]", Ids{0}},
                    ListCase{"MinusZero", "[-0]", Ids{0}}, ListCase{"Negative", "[-5]", Ids{-5}},
                    ListCase{"Int32Max", "[2147483647]", Ids{INT32_MAX}},
                    ListCase{"Int32Min", "[-2147483648]", Ids{INT32_MIN}},
                    ListCase{"AboveInt32", "[2147483648]", std::nullopt},
                    ListCase{"BelowInt32", "[-2147483649]", std::nullopt},
                    ListCase{"ManyDigits", "[" + std::string(400, '9') + "]", std::nullopt},
                    ListCase{"EmptyText", "", std::nullopt}, ListCase{"NotAList", "7", std::nullopt},
                    ListCase{"AnObject", R"({"ids":[1]})", std::nullopt},
                    ListCase{"Fraction", "[7.0]", std::nullopt}, ListCase{"Exponent", "[7e0]", std::nullopt},
                    ListCase{"TextId", R"(["7"])", std::nullopt}, ListCase{"Null", "[null]", std::nullopt},
                    ListCase{"Nested", "[[7]]", std::nullopt}, ListCase{"LeadingZero", "[07]", std::nullopt},
                    ListCase{"PlusSign", "[+7]", std::nullopt}, ListCase{"BareMinus", "[-]", std::nullopt},
                    ListCase{"TrailingComma", "[1,]", std::nullopt},
                    ListCase{"LeadingComma", "[,1]", std::nullopt},
                    ListCase{"MissingComma", "[1 2]", std::nullopt},
                    ListCase{"Unclosed", "[1,2", std::nullopt}, ListCase{"TextAfter", "[1]x", std::nullopt},
                    ListCase{"TwoLists", "[1][2]", std::nullopt},
                    ListCase{"NulInside", std::string("[1\0]", 4), std::nullopt},
                    ListCase{"AMegabyteOfBrackets", std::string(1 << 20, '['), std::nullopt}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST(InsectIdListTest, WritesTheCompactForm) {
    EXPECT_EQ(InsectIdList::Write({4, 4, 7}), "[4,4,7]");
    EXPECT_EQ(InsectIdList::Write({}), "[]");
    EXPECT_EQ(InsectIdList::Write({INT32_MIN, 0, INT32_MAX}), "[-2147483648,0,2147483647]");
}

TEST(InsectIdListTest, ReadsBackWhatItWrote) {
    // 12 stands twice with other ids between, so sorting or dropping duplicates on either side
    // would fail here.
    const Ids ids{12, -3, 0, 12, INT32_MAX};
    EXPECT_EQ(InsectIdList::Parse(InsectIdList::Write(ids)), ids);
}

}  // namespace
}  // namespace fp
