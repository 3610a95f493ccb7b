// What a scripted run prints, in the order it happened: every log line the
// game writes and every command it sends to the host, between the runner's
// own lines. Log lines are collected as they are written and printed at
// the next host command or runner line (or Flush), so the order holds.
//
//   log <level> <text>     level info, error (debug lines with FROGPET_LOG=debug)
//   host <command>         the command as compact JSON (its text, escaped, when
//                          it is not JSON)
// Texts are written with control characters and backslashes escaped (\n,
// \r, \t, \\, \xNN), so each entry is one line. Random UUIDs (the insects'
// keys) are written "uuid#1", "uuid#2", … in the order they first appear,
// so that a seeded run prints the same bytes every time.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/LogCapture.hpp"

namespace fp {

class RunTranscript {
public:
    explicit RunTranscript(std::ostream& out, bool debugLines = false);

    // Prints the log lines written since the last call.
    void Flush();
    // Flushes, then prints and remembers one command sent to the host.
    void HostCommand(const std::string& text);
    // Flushes, then prints one line of the runner's own (no line break in it).
    void Line(std::string_view text);

    // Exact log lines (or lines holding `text`, with part) printed so far.
    size_t LogCount(std::string_view text, bool part) const;
    // Commands with this "cmd" sent so far.
    size_t HostCount(std::string_view cmd) const;

    static std::string Escape(std::string_view text);
    // The text with each lower-case hyphenated UUID replaced by its number.
    std::string MaskUuids(std::string_view text);

private:
    LogCapture capture_;
    std::ostream& out_;
    bool debugLines_;
    std::vector<std::string> logTexts_;
    std::vector<std::string> hostCommands_;  // "cmd" of each, "" for none
    std::vector<std::string> uuids_;         // in the order first seen
};

}  // namespace fp
