/*
 * Checks ClockTime by parsing a date text, converting it and comparing whole Unix seconds, or by
 * expecting no value for dates out of range. Each row of the table runs as a test of its own under
 * the row's name.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/ClockTime.hpp"
#include "data/DateTime.hpp"
#include "tests/data/TimeZone.hpp"

namespace fp {
namespace {

struct ClockCase {
    const char* name;
    const char* at;                 // local time, in UTC here
    std::optional<long long> unix;  // none: beyond the clock's years
};

class ClockTimeOf : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTimeOf, IsTheMomentOrNoneBeyondTheClocksYears) {
    // The texts carry no zone, so the local zone is set to UTC first; otherwise the expected
    // seconds would shift with the machine's own offset.
    test::ScopedTimeZone utc("UTC0");
    const auto at = DateTime::Parse(GetParam().at);
    ASSERT_TRUE(at) << GetParam().at;
    const auto got = ClockTime(*at);
    // Rows without a number expect an empty result and leave here, before anything is
    // dereferenced.
    if (!GetParam().unix) {
        EXPECT_FALSE(got) << GetParam().at;
        return;
    }
    ASSERT_TRUE(got) << GetParam().at;
    // The cast cuts towards zero, which changes nothing for whole seconds such as -1.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(got->time_since_epoch()).count(),
              *GetParam().unix);
}

// The nanosecond clock reaches from 1677-09-21 to 2262-04-11; the check
// keeps a margin of a few years inside both ends.
INSTANTIATE_TEST_SUITE_P(
    Dates, ClockTimeOf,
    testing::Values(ClockCase{"ScenarioStart", "2025-03-01 09:00:00", 1740819600LL},
                    ClockCase{"Epoch", "1970-01-01 00:00:00", 0LL},
                    ClockCase{"BeforeTheEpoch", "1969-12-31 23:59:59", -1LL},
                    ClockCase{"LateButHeld", "2250-01-01 00:00:00", 8835955200LL},
                    ClockCase{"EarlyButHeld", "1690-01-01 00:00:00", -8835868800LL},
                    ClockCase{"PastTheLastYears", "2260-01-01 00:00:00", std::nullopt},
                    ClockCase{"YearNineThousand", "9999-12-31 23:59:59", std::nullopt},
                    ClockCase{"BeforeTheFirstYears", "1680-01-01 00:00:00", std::nullopt}),
    [](const testing::TestParamInfo<ClockCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace fp
