// Reading the insect weight table of a game-data row.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/WeightTable.hpp"

namespace fp {
namespace {

using Table = std::vector<std::vector<int32_t>>;

// Checks how the weight table text becomes nested integer lists. Two parameterized suites share
// this row type: one compares the parsed table with the expected one, the other requires a
// std::runtime_error whose message quotes the text, and leaves the expected table unused.
struct TableCase {
    const char* label;
    std::string text;
    Table expected;
};
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.label;
}

class WeightTableReads : public testing::TestWithParam<TableCase> {};

TEST_P(WeightTableReads, EveryInteger) {
    EXPECT_EQ(WeightTable::Parse(GetParam().text), GetParam().expected);
}

// Entries of zero, one or three integers are kept as they are: the reader does not insist on
// pairs, so code that uses the table must cope with short entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightTableReads,
    testing::Values(TableCase{"TwoEntries", "[[1,60],[2,40]]", {{1, 60}, {2, 40}}},
                    TableCase{"Empty", "[]", {}},
                    TableCase{"ShortAndLongEntries", "[[7],[],[3,1,9]]", {{7}, {}, {3, 1, 9}}},
                    TableCase{"Spaces", " [ [ 1 , 2 ] ] ", {{1, 2}}},
                    TableCase{"Extremes", "[[-2147483648,2147483647]]", {{INT32_MIN, INT32_MAX}}}),
    [](const auto& tested) { return std::string(tested.param.label); });

class WeightTableRefuses : public testing::TestWithParam<TableCase> {};

TEST_P(WeightTableRefuses, WithAFailureNamingTheText) {
    try {
        WeightTable::Parse(GetParam().text);
        // Reached only if Parse returned normally; FAIL then ends the body as a failure. An
        // exception of another type passes the catch below and is reported by gtest as a failure
        // too.
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().text), std::string::npos) << e.what();
    }
}

// 2147483648 fits 64 bits but not 32, so the range has to be checked before narrowing; the twenty
// nines exceed even 64 bits. A fraction or a quoted number is refused, not converted.
INSTANTIATE_TEST_SUITE_P(Cases, WeightTableRefuses,
                         testing::Values(TableCase{"NotJson", "[[1,2]", {}}, TableCase{"Empty", "", {}},
                                         TableCase{"NotAnArray", R"({"1":2})", {}},
                                         TableCase{"FlatList", "[1,2]", {}},
                                         TableCase{"Fraction", "[[1,2.5]]", {}},
                                         TableCase{"TextWeight", R"([[1,"2"]])", {}},
                                         TableCase{"AboveInt32", "[[1,2147483648]]", {}},
                                         TableCase{"BelowInt32", "[[-2147483649,1]]", {}},
                                         TableCase{"AboveInt64", "[[1,99999999999999999999]]", {}}),
                         [](const auto& tested) { return std::string(tested.param.label); });

}  // namespace
}  // namespace fp
