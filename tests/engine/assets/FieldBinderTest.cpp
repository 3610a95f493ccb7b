// Numbers a template gives the integer and float fields of a component: a
// field takes only a value it holds exactly; anything else is refused with
// the field's name and the field keeps its value.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

// Every field starts at 7, a value that no case supplies, so a 7 afterwards means the number was
// refused.
struct Fields {
    int32_t sortingOrder = 7;
    int64_t big = 7;
    uint32_t count = 7;
    float scale = 7;
};

struct NumberCase {
    const char* name;
    // Pasted unquoted into the JSON source, so a text case has to bring its own quotes, as "\"5\""
    // does.
    const char* json;  // the value given to every field
    // What each field holds afterwards (7: refused, kept).
    int32_t sortingOrder;
    int64_t big;
    uint32_t count;
    float scale;
};

// Found by gtest through the argument's namespace; failures then show the case name instead of the
// struct's raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class TemplateNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(TemplateNumber, IsTakenOnlyWhereTheFieldHoldsIt) {
    const NumberCase& c = GetParam();
    Fields fields;
    LogCapture log;
    // Each pass supplies one key but binds all four fields, so a field whose key is absent must
    // also keep what an earlier pass gave it.
    for (const char* name : {"sortingOrder", "big", "count", "scale"}) {
        const nlohmann::json source =
            nlohmann::json::parse(std::string("{\"") + name + "\": " + c.json + "}");
        // No field here is a link, so the link callback does nothing. "Canvas" is the prefix of
        // the field name in the log message.
        FieldBinder f(
            source, [](const std::string&, FieldBinder::LinkSetter) {}, "Canvas");
        f("sortingOrder", fields.sortingOrder);
        f("big", fields.big);
        f("count", fields.count);
        f("scale", fields.scale);
    }
    EXPECT_EQ(fields.sortingOrder, c.sortingOrder);
    EXPECT_EQ(fields.big, c.big);
    EXPECT_EQ(fields.count, c.count);
    // An exact comparison, yet the float field does accept rounding: 2147483647 arrives as
    // 2147483648.
    EXPECT_EQ(fields.scale, c.scale);
    if (fields.sortingOrder == 7 && std::string(c.json) != "7") {
        EXPECT_TRUE(log.ContainsPart("template field Canvas.sortingOrder ignored"))
            << testing::PrintToString(log.Texts());
    }
}

INSTANTIATE_TEST_SUITE_P(
    FieldBinderTest, TemplateNumber,
    testing::Values(NumberCase{"SmallInteger", "12", 12, 12, 12, 12},
                    NumberCase{"Negative", "-3", -3, -3, 7, -3},
                    NumberCase{"WholeNumberWithAFraction", "40.0", 40, 40, 40, 40},
                    NumberCase{"Fraction", "2.5", 7, 7, 7, 2.5f},
                    NumberCase{"Int32Limit", "2147483647", 2147483647, 2147483647, 2147483647u,
                               2147483648.0f},
                    NumberCase{"PastInt32", "2147483648", 7, 2147483648LL, 2147483648u, 2147483648.0f},
                    NumberCase{"PastUint32", "4294967296", 7, 4294967296LL, 7, 4294967296.0f},
                    NumberCase{"TwentyDigits", "11111111111111111110", 7, 7, 7,
                               static_cast<float>(11111111111111111110ULL)},
                    NumberCase{"PastInt64AsAFloat", "9.3e18", 7, 7, 7, static_cast<float>(9.3e18)},
                    NumberCase{"BeyondEveryField", "1.1e45", 7, 7, 7, 7},
                    NumberCase{"Text", "\"5\"", 7, 7, 7, 7}, NumberCase{"Boolean", "true", 7, 7, 7, 7}),
    PrintedName{});

}  // namespace
}  // namespace fp
