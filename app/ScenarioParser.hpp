// Reads a scenario: one JSON object per line, naming one step by its one
// key; blank lines and lines starting with "#" or "//" are skipped. The
// whole text is read before anything runs, so a malformed line stops the
// scenario before its first step (format: docs/scenarios.md).
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScenarioStep.hpp"

namespace fp {

// A malformed line: its 1-based number and the reason.
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(int line, const std::string& reason)
        : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}
    int Line() const { return line_; }
    const std::string& Reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

class ScenarioParser {
public:
    // Throws ScenarioError for the first malformed line.
    static std::vector<ScenarioStep> Parse(std::istream& in);
    static ScenarioStep ParseLine(std::string_view line, int number);
    // Repeats inside repeats: deeper is refused (each level is a call).
    static constexpr int kMaxRepeatDepth = 8;
    // Brackets nested deeper in one line are refused.
    static constexpr int kMaxNesting = 64;
    // The most frames one "frames" or "drag" step runs.
    static constexpr uint64_t kMaxFrames = 100'000'000;

    // "+4200m", "-1h", "3d", "+1d12h30m", "90s", "1.5h": a sign, then one
    // or more number-and-unit pairs (s, m, h, d). None when malformed.
    static std::optional<std::chrono::system_clock::duration> ParseDuration(std::string_view text);

private:
    static ScenarioStep ParseStep(std::string_view line, int number, int depth);
};

}  // namespace fp
