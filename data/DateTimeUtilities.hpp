// The one clock of the record times, and conversions between Unix seconds
// and local date-times. Local time is the process's time zone (TZ, else the
// system's); a caller that changes TZ calls tzset() before relying on it.
#pragma once

#include "data/DateTime.hpp"

namespace fp {

class DateTimeUtilities {
public:
    // The wall clock's "now" (WallClock::Now, injectable) as local time, with
    // microseconds; a save keeps whole seconds.
    static DateTime Now();
    // Unix seconds to the local date-time of that instant.
    static DateTime ConvertTimestamp(long timestamp);
    // The local date-time back to Unix seconds, fraction cut off. A clock
    // face that occurs twice (the hour repeated when daylight saving ends)
    // gives one of the two instants; one that never occurs (the hour skipped
    // when it begins) is read as the instant it would be without the jump.
    static long ConvertToTimestamp(const DateTime& value);
};

}  // namespace fp
