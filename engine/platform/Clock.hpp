// The wall clock behind the game's "now" (the record times). Separate from
// frame time: a scenario or test moves "now" by hours without running
// frames. Three modes: the system clock, the system clock plus an offset,
// or a frozen instant that moves only when told.
#pragma once

#include <chrono>

namespace fp {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // Back to the system clock, offset dropped.
    static void UseSystem();
    // Stops the clock at `at`; Advance moves it.
    static void Freeze(TimePoint at);
    // Moves "now" forward (or back, for a negative amount) in either mode.
    static void Advance(std::chrono::system_clock::duration by);
    static bool IsFrozen();
};

}  // namespace fp
