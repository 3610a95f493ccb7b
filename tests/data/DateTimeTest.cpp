// Record times: the stored text, clock-face arithmetic, and the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "data/DateTime.hpp"
#include "data/DateTimeUtilities.hpp"
#include "engine/platform/Clock.hpp"
#include "tests/data/TimeZone.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp {
namespace {

using namespace std::chrono;

// Checks DateTime as a value first: text out, text in, construction, differences and ordering,
// with most expectations written as literal text or numbers. Two parameterized suites feed tables
// of rejected texts and day counts through one assertion each. The last tests go through
// DateTimeUtilities, where the result also depends on the process time zone and the wall clock, so
// they set a zone before converting and freeze the clock before reading it.
TEST(DateTimeTest, TextHasFourDigitYearAndTwentyFourHourClockWithoutFraction) {
    EXPECT_EQ(DateTime(2024, 3, 5, 14, 7, 9, 750000).ToString(), "2024-03-05 14:07:09");
    EXPECT_EQ(DateTime(987, 12, 31, 0, 0, 0).ToString(), "0987-12-31 00:00:00");
    EXPECT_EQ(DateTime().ToString(), "0001-01-01 00:00:00");
}

TEST(DateTimeTest, ParseReadsItsOwnTextBack) {
    const DateTime t(2024, 2, 29, 23, 59, 58);
    EXPECT_EQ(DateTime::Parse(t.ToString()), t);
    // The digits after the point are a decimal fraction, not a count: .75 is 750000 microseconds,
    // not 75.
    const auto withFraction = DateTime::Parse("2024-03-05 14:07:09.75");
    ASSERT_TRUE(withFraction.has_value());
    EXPECT_EQ(withFraction->Microsecond(), 750000);
}

class UnreadableText : public testing::TestWithParam<const char*> {};
TEST_P(UnreadableText, IsRefused) {
    EXPECT_FALSE(DateTime::Parse(GetParam()).has_value());
}
// Each text misses the format or the calendar in its own way: no time part, a T separator,
// unpadded numbers, 29 February outside a leap year, month 13, hour 24, minute 60, outer spaces, a
// point without digits, or seven fraction digits where six is the finest a microsecond can hold.
INSTANTIATE_TEST_SUITE_P(DateTimeTest, UnreadableText,
                         testing::Values("", "2024-03-05", "2024-03-05T14:07:09", "2024-3-5 14:07:09",
                                         "2023-02-29 10:00:00", "2024-13-01 10:00:00", "2024-03-05 24:00:00",
                                         "2024-03-05 14:60:00", " 2024-03-05 14:07:09",
                                         "2024-03-05 14:07:09 ", "2024-03-05 14:07:09.",
                                         "2024-03-05 14:07:09.1234567", "1710000000", "abcd-ef-gh ij:kl:mn"),
                         fp::PrintedName{});

// The constructor throws where Parse returns an empty optional. Year 0 is below the range, whose
// first year, 1, is also the default value.
TEST(DateTimeTest, ImpossibleDateIsRefusedAtConstruction) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(DateTime(2024, 1, 1, 24), std::invalid_argument);
    EXPECT_THROW(DateTime(0, 1, 1), std::invalid_argument);
}

TEST(DateTimeTest, MinutesCarryFractionsAndSign) {
    const DateTime feed(2024, 3, 1, 12, 0, 0);
    EXPECT_DOUBLE_EQ(feed.AddMinutes(4200).MinutesSince(feed), 4200.0);
    EXPECT_DOUBLE_EQ(feed.AddSeconds(30).MinutesSince(feed), 0.5);
    // The sign follows the order: the argument is the later time here, so the result is negative,
    // and the half minute is kept.
    EXPECT_DOUBLE_EQ(feed.MinutesSince(feed.AddMinutes(14280.5)), -14280.5);
    EXPECT_EQ(feed.AddMinutes(90).ToString(), "2024-03-01 13:30:00");
    EXPECT_EQ(feed.AddDays(1).ToString(), "2024-03-02 12:00:00");
}

TEST(DateTimeTest, ComparesInTimeOrder) {
    EXPECT_LT(DateTime(2024, 3, 1, 23, 59, 59), DateTime(2024, 3, 2));
    EXPECT_LT(DateTime(2024, 3, 1, 0, 0, 0, 1).WithoutFraction(), DateTime(2024, 3, 1, 0, 0, 1));
    // The fraction is cut, not rounded: even 999999 microseconds stay in the same second.
    EXPECT_EQ(DateTime(2024, 3, 1, 0, 0, 0, 999999).WithoutFraction(), DateTime(2024, 3, 1));
}

// One pair of times and the day count expected from the first to the second; the last two cases
// put `later` before `earlier` on purpose.
struct DaysCase {
    DateTime earlier;
    DateTime later;
    int64_t days;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// DaysCase.
void PrintTo(const DaysCase& c, std::ostream* os) {
    *os << c.earlier.ToString() << " to " << c.later.ToString();
}
class CalendarDays : public testing::TestWithParam<DaysCase> {};
// Only the earlier time is taken back to midnight; the whole days from there are counted,
// truncating toward zero. From 5 March 00:00 to 7 March 00:01 is 48 hours and a minute, so 2; back
// to 3 March 12:00 is -36 hours, so -1.
TEST_P(CalendarDays, CountFromMidnightOfTheEarlierDay) {
    EXPECT_EQ(GetParam().later.CalendarDaysSince(GetParam().earlier), GetParam().days);
}
INSTANTIATE_TEST_SUITE_P(
    DateTimeTest, CalendarDays,
    testing::Values(DaysCase{DateTime(2024, 3, 5, 23, 59), DateTime(2024, 3, 6, 0, 1), 1},
                    DaysCase{DateTime(2024, 3, 5, 0, 1), DateTime(2024, 3, 5, 23, 59), 0},
                    DaysCase{DateTime(2024, 3, 5, 23, 59), DateTime(2024, 3, 7, 0, 1), 2},
                    DaysCase{DateTime(2024, 2, 28, 8), DateTime(2024, 3, 1, 8), 2},  // leap day between
                    DaysCase{DateTime(2023, 12, 31, 22), DateTime(2024, 1, 5, 1), 5},
                    // a clock set back: half a day before midnight truncates to 0
                    DaysCase{DateTime(2024, 3, 5, 9), DateTime(2024, 3, 4, 12), 0},
                    DaysCase{DateTime(2024, 3, 5, 9), DateTime(2024, 3, 3, 12), -1}),
    fp::PrintedName{});

TEST(DateTimeUtilitiesTest, NowIsTheWallClockInLocalTime) {
    test::ScopedTimeZone zone(test::kShanghai);
    // 2024-03-05 06:07:09.750 UTC is 14:07:09.750 in UTC+8.
    WallClock::Freeze(sys_days{2024y / March / 5} + hours{6} + minutes{7} + seconds{9} + milliseconds{750});
    const DateTime now = DateTimeUtilities::Now();
    EXPECT_EQ(now.ToString(), "2024-03-05 14:07:09");
    EXPECT_EQ(now.Microsecond(), 750000);
    // The clock is frozen, so it moves by exactly this much and the difference can be compared
    // with 4200.
    WallClock::Advance(minutes{4200});
    EXPECT_DOUBLE_EQ(DateTimeUtilities::Now().MinutesSince(now), 4200.0);
}

TEST(DateTimeUtilitiesTest, TimestampConversionsAreInverseAcrossDaylightSaving) {
    test::ScopedTimeZone zone(test::kBerlin);
    // 2024-07-01 10:00:00 UTC: summer time, 12:00 on the clock.
    const long summer = 1719828000;
    EXPECT_EQ(DateTimeUtilities::ConvertTimestamp(summer).ToString(), "2024-07-01 12:00:00");
    // A timestamp holds whole seconds, so the 900000 microseconds are dropped and not rounded up
    // to the next one.
    EXPECT_EQ(DateTimeUtilities::ConvertToTimestamp(DateTime(2024, 7, 1, 12, 0, 0, 900000)), summer);
    // 2024-01-15 10:00:00 UTC: winter time, 11:00.
    const long winter = 1705312800;
    EXPECT_EQ(DateTimeUtilities::ConvertTimestamp(winter).ToString(), "2024-01-15 11:00:00");
    EXPECT_EQ(DateTimeUtilities::ConvertToTimestamp(DateTime(2024, 1, 15, 11)), winter);
    // Timestamp 0 is a valid time, not a missing one; Berlin's clock stood at 01:00 then, one hour
    // ahead of UTC.
    EXPECT_EQ(DateTimeUtilities::ConvertTimestamp(0).ToString(), "1970-01-01 01:00:00");
    EXPECT_EQ(DateTimeUtilities::ConvertToTimestamp(DateTime(1970, 1, 1, 1)), 0);
}

}  // namespace
}  // namespace fp
