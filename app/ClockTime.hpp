// A local date and time as a moment of the wall clock. The clock counts
// nanoseconds in 64 bits, about 290 years either way of 1970: a date beyond
// them has no moment, so a start clock or a scenario's clock step there is
// refused instead of overflowing the clock.
#pragma once

#include <optional>

#include "engine/platform/Clock.hpp"

namespace fp {

class DateTime;

// None when the moment lies beyond the clock's years.
std::optional<WallClock::TimePoint> ClockTime(const DateTime& at);

}  // namespace fp
