#include "app/ClockTime.hpp"

#include <ctime>

#include "data/DateTime.hpp"
#include "data/DateTimeUtilities.hpp"

namespace fp {

std::optional<WallClock::TimePoint> ClockTime(const DateTime& at) {
    // 9e9 s is about 285 years, inside the 292 the nanoseconds hold.
    constexpr long kReach = 9'000'000'000L;
    const long unix = DateTimeUtilities::ConvertToTimestamp(at);
    if (unix > kReach || unix < -kReach) return std::nullopt;
    return std::chrono::system_clock::from_time_t(static_cast<std::time_t>(unix));
}

}  // namespace fp
