/*
 * Tick redraws one terminal line at most once a second and Finish wipes it, with open_ recording
 * whether there is a line to wipe; the destructor calls Finish, so leaving the scope early clears
 * it too.
 */
#include "app/ProgressMeter.hpp"

#include <cstdio>

namespace fp {

ProgressMeter::ProgressMeter(std::ostream& out, bool terminal, Clock clock)
    : out_(out), terminal_(terminal), clock_(std::move(clock)) {
    start_ = Now();
    last_ = start_;
}

ProgressMeter::~ProgressMeter() {
    Finish();
}

std::chrono::steady_clock::time_point ProgressMeter::Now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void ProgressMeter::Tick(uint64_t frames, double gameTime) {
    if (!terminal_) return;
    const auto now = Now();
    if (now - last_ < std::chrono::seconds(1)) return;
    last_ = now;
    // The rate is the average since construction: 120000 frames after 12 seconds show as 10000
    // frames/s.
    const double wall = std::chrono::duration<double>(now - start_).count();
    char line[160];
    std::snprintf(line, sizeof line, "\rfrogpet: %llu frames, %.1f s of game time, %.0f frames/s\033[K",
                  static_cast<unsigned long long>(frames), gameTime, wall > 0 ? frames / wall : 0.0);
    out_ << line << std::flush;
    ++shown_;
    open_ = true;
}

void ProgressMeter::Finish() {
    if (!open_) return;
    out_ << "\r\033[K" << std::flush;
    open_ = false;
}

}  // namespace fp
