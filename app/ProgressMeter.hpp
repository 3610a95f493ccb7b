// The progress line of a long scripted run: once the run has taken a second
// of wall time, and then at least once a second while frames keep coming,
// one line on a terminal, rewritten in place:
//   "frogpet: 120000 frames, 2000.0 s of game time, 9876 frames/s"
// Nothing at all when the stream is not a terminal, so piped output stays
// exactly the run's own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>

namespace fp {

class ProgressMeter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `terminal`: whether `out` is one (isatty on its descriptor).
    ProgressMeter(std::ostream& out, bool terminal, Clock clock = {});
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // After each frame: frames done and game seconds so far.
    void Tick(uint64_t frames, double gameTime);
    // Clears the line if one was shown. Idempotent.
    void Finish();
    int Shown() const { return shown_; }  // progress lines written

private:
    std::chrono::steady_clock::time_point Now() const;

    std::ostream& out_;
    bool terminal_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
    int shown_ = 0;
    bool open_ = false;  // a line is on the terminal
};

}  // namespace fp
