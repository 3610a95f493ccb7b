/*
 * Holds a date-time as one count of microseconds on a local calendar and derives everything else
 * from it. Calendar fields are split out afresh on each call, so there is no second copy to keep
 * in step. Values enter through the checking constructor, through Parse, which relies on it, or as
 * a raw LocalTime taken unchecked; sums made by the Add methods pass a range check before they
 * become a DateTime.
 */
#include "data/DateTime.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace fp {

namespace {

using namespace std::chrono;

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

struct Parts {
    year_month_day date;
    hh_mm_ss<DateTime::Duration> time;
};

// floor rounds toward the past, so the time of day is never negative, even before 1970: one
// microsecond before 1970-01-01 splits into 1969-12-31 and 23:59:59.999999. A truncating cast
// would give the wrong day there.
Parts Split(DateTime::LocalTime at) {
    const auto day = floor<days>(at);
    return {year_month_day{day}, hh_mm_ss<DateTime::Duration>{at - day}};
}

// The four-digit years the text form can hold.
DateTime::LocalTime Checked(DateTime::LocalTime at) {
    const int y = static_cast<int>(year_month_day{floor<days>(at)}.year());
    if (y < kMinYear || y > kMaxYear) throw std::out_of_range("date-time outside the years 1 to 9999");
    return at;
}

DateTime::Duration FromSeconds(double seconds) {
    // NaN would slip through the size check below, since comparisons with it are false, so it is
    // refused first.
    if (!std::isfinite(seconds)) throw std::out_of_range("date-time offset is not a number");
    const double micros = std::round(seconds * 1e6);
    // Far beyond the 10000 years the type can hold; keeps the cast defined.
    if (std::fabs(micros) > 4e17) throw std::out_of_range("date-time offset too large");
    return DateTime::Duration{static_cast<int64_t>(micros)};
}

// Reads count decimal digits without a bounds check: the caller makes sure that from + count lies
// within text. out is written only on success.
bool Digits(std::string_view text, size_t from, size_t count, int& out) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

DateTime::DateTime() : at_(local_days{year{1} / January / 1}) {}

DateTime::DateTime(int y, int mo, int d, int h, int mi, int s, int us) {
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // date.ok() settles the length of the month, leap years included: 2024-02-29 passes,
    // 2023-02-29 throws.
    if (y < kMinYear || y > kMaxYear || mo < 1 || mo > 12 || d < 1 || !date.ok() || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || s < 0 || s > 59 || us < 0 || us > 999999) {
        throw std::invalid_argument("no such date-time");
    }
    at_ = local_days{date} + hours{h} + minutes{mi} + seconds{s} + microseconds{us};
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    // 0123456789012345678
    if (text.size() < 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, us = 0;
    if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) ||
        !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s)) {
        return std::nullopt;
    }
    if (text.size() > 19) {
        // A lone point after the seconds leaves digits at 0 and is refused.
        const size_t digits = text.size() - 20;
        if (text[19] != '.' || digits < 1 || digits > 6 || !Digits(text, 20, digits, us)) return std::nullopt;
        // Scales the fraction to microseconds: ".5" reads as 5 and is multiplied by ten five
        // times, giving 500000.
        for (size_t i = digits; i < 6; ++i) us *= 10;
    }
    // Well-placed digits can still name no real date, such as month 13; the constructor finds that
    // out and its exception becomes none.
    try {
        return DateTime(y, mo, d, h, mi, s, us);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::string DateTime::ToString() const {
    const Parts p = Split(at_);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(p.date.year()),
                  static_cast<unsigned>(p.date.month()), static_cast<unsigned>(p.date.day()),
                  static_cast<int>(p.time.hours().count()), static_cast<int>(p.time.minutes().count()),
                  static_cast<int>(p.time.seconds().count()));
    return buffer;
}

int DateTime::Year() const {
    return static_cast<int>(Split(at_).date.year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(Split(at_).date.month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(Split(at_).date.day()));
}
int DateTime::Hour() const {
    return static_cast<int>(Split(at_).time.hours().count());
}
int DateTime::Minute() const {
    return static_cast<int>(Split(at_).time.minutes().count());
}
int DateTime::Second() const {
    return static_cast<int>(Split(at_).time.seconds().count());
}
int DateTime::Microsecond() const {
    return static_cast<int>(Split(at_).time.subseconds().count());
}

DateTime DateTime::Date() const {
    return DateTime(LocalTime{floor<days>(at_)});
}

DateTime DateTime::WithoutFraction() const {
    return DateTime(LocalTime{floor<seconds>(at_)});
}

DateTime DateTime::AddSeconds(double s) const {
    return DateTime(Checked(at_ + FromSeconds(s)));
}
DateTime DateTime::AddMinutes(double m) const {
    return AddSeconds(m * 60.0);
}
// A clock-face day is always 86400 seconds, so AddDays(1) keeps the time of day across a
// daylight-saving change.
DateTime DateTime::AddDays(double d) const {
    return AddSeconds(d * 86400.0);
}

double DateTime::MinutesSince(const DateTime& earlier) const {
    return duration<double, std::ratio<60>>(at_ - earlier.at_).count();
}

// Only the earlier side is cut to midnight, and the cast then truncates toward zero. From March 1
// 08:00 back to February 29 12:00 is -12 hours, which gives 0, not -1.
int64_t DateTime::CalendarDaysSince(const DateTime& earlier) const {
    return duration_cast<days>(at_ - floor<days>(earlier.at_)).count();
}

}  // namespace fp
