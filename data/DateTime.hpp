// A local date-time as the device's clock face shows it: calendar date and
// time of day with microseconds, no time zone attached. Record times are
// stored as the text "yyyy-MM-dd HH:mm:ss" (fractions of a second dropped)
// and read back from it.
//
// Arithmetic is done on the clock face: the minutes between 01:30 and 03:30
// are 120 even across a daylight-saving change, just as the stored texts
// compare. The default value is 0001-01-01 00:00:00.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

class DateTime {
public:
    using Duration = std::chrono::microseconds;
    using LocalTime = std::chrono::local_time<Duration>;

    DateTime();
    // Throws std::invalid_argument for a date or time that does not exist
    // (month 13, February 30, hour 24, a year outside 1..9999).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0);
    explicit DateTime(LocalTime at) : at_(at) {}

    // "yyyy-MM-dd HH:mm:ss", optionally followed by "." and up to six digits
    // of fraction; none for anything else (including a date that does not
    // exist, or spaces around it).
    static std::optional<DateTime> Parse(std::string_view text);
    // "yyyy-MM-dd HH:mm:ss": four-digit year, 24-hour clock, fraction dropped.
    std::string ToString() const;

    int Year() const;
    int Month() const;        // 1..12
    int Day() const;          // 1..31
    int Hour() const;         // 0..23
    int Minute() const;       // 0..59
    int Second() const;       // 0..59
    int Microsecond() const;  // 0..999999

    // Midnight at the start of this calendar day.
    DateTime Date() const;
    // The same instant with the fraction of a second cut off (what a save keeps).
    DateTime WithoutFraction() const;

    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddDays(double days) const;

    // Minutes from `earlier` to this, with fractions; negative when `earlier`
    // lies after this.
    double MinutesSince(const DateTime& earlier) const;
    // Whole days (truncated toward zero) from midnight of `earlier`'s
    // calendar day to this: 23:59 on one day to 00:01 two days later is 2.
    int64_t CalendarDaysSince(const DateTime& earlier) const;

    LocalTime Value() const { return at_; }

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    LocalTime at_;
};

}  // namespace fp
