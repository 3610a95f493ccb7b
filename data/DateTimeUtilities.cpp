/*
 * Converts between Unix seconds and clock-face date-times by the C library's local time zone
 * rules. Both ways into local time share one helper, and the way back lets mktime apply the zone.
 */
#include "data/DateTimeUtilities.hpp"

#include <cerrno>
#include <ctime>
#include <stdexcept>

#include "engine/platform/Clock.hpp"

namespace fp {

namespace {

DateTime FromLocal(std::time_t seconds, int microsecond) {
    std::tm tm{};
    if (!::localtime_r(&seconds, &tm)) throw std::out_of_range("instant outside the local calendar");
    return DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    // a leap second shows as :60 on some systems; the clock face has no such second
                    tm.tm_sec > 59 ? 59 : tm.tm_sec, microsecond);
}

}  // namespace

DateTime DateTimeUtilities::Now() {
    using namespace std::chrono;
    const auto now = WallClock::Now();
    // Flooring keeps the remainder within 0 to 999999, which the DateTime constructor demands,
    // even for an instant before 1970.
    const auto whole = floor<seconds>(now);
    const auto micros = duration_cast<microseconds>(now - whole).count();
    return FromLocal(system_clock::to_time_t(whole), static_cast<int>(micros));
}

DateTime DateTimeUtilities::ConvertTimestamp(long timestamp) {
    return FromLocal(static_cast<std::time_t>(timestamp), 0);
}

long DateTimeUtilities::ConvertToTimestamp(const DateTime& value) {
    std::tm tm{};
    tm.tm_year = value.Year() - 1900;
    tm.tm_mon = value.Month() - 1;
    tm.tm_mday = value.Day();
    tm.tm_hour = value.Hour();
    tm.tm_min = value.Minute();
    tm.tm_sec = value.Second();
    tm.tm_isdst = -1;  // the zone's rules decide whether daylight saving applies
    // mktime also returns -1 for a valid time, the last second before 1970 in UTC, so errno,
    // cleared first, tells a failure apart.
    errno = 0;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && errno != 0) {
        throw std::out_of_range("date-time outside the system's time range: " + value.ToString());
    }
    return static_cast<long>(t);
}

}  // namespace fp
