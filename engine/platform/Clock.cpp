/*
 * Serves the current time from one state shared by the whole process.
 */
#include "engine/platform/Clock.hpp"

namespace fp {

namespace {
struct State {
    bool frozen = false;
    WallClock::TimePoint frozenAt{};
    std::chrono::system_clock::duration offset{};
};
State& S() {
    static State s;
    return s;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
    const State& s = S();
    if (s.frozen) return s.frozenAt;
    return std::chrono::system_clock::now() + s.offset;
}

void WallClock::UseSystem() {
    S() = State{};
}

void WallClock::Freeze(TimePoint at) {
    // Freeze leaves offset alone, and Now() ignores it while frozen; UseSystem clears both.
    S().frozen = true;
    S().frozenAt = at;
}

void WallClock::Advance(std::chrono::system_clock::duration by) {
    if (S().frozen) {
        // Frozen at 12:00, an advance of two hours makes Now() return 14:00 until the next change.
        S().frozenAt += by;
    } else {
        S().offset += by;
    }
}

bool WallClock::IsFrozen() {
    return S().frozen;
}

}  // namespace fp
