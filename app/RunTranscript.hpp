// What a scripted run prints, in the order it happened: every log line the
// game writes and every command it sends to the host, between the runner's
// own lines, each printed as it is written (a sink of the game's log while
// the transcript lives), so the order holds.
//
//   log <level> <text>     level info, error (debug lines with FROGPET_LOG=debug)
//   host <command>         the command as compact JSON (its text, escaped, when
//                          it is not JSON)
// Texts are written with control characters and backslashes escaped (\n,
// \r, \t, \\, \xNN), so each entry is one line. Random UUIDs (the insects'
// keys) are written "uuid#1", "uuid#2", … in the order they first appear,
// and the run's folders by name (AddMask), so that a seeded run prints the
// same bytes every time, wherever it keeps its files.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <memory>
#include <mutex>

#include "engine/platform/Log.hpp"

namespace fp {

class RunTranscript {
public:
    explicit RunTranscript(std::ostream& out, bool debugLines = false);
    ~RunTranscript();
    RunTranscript(const RunTranscript&) = delete;
    RunTranscript& operator=(const RunTranscript&) = delete;

    // Flushes the output stream.
    void Flush();
    // Prints and remembers one command sent to the host.
    void HostCommand(const std::string& text);
    // Prints one line of the runner's own (no line break in it).
    void Line(std::string_view text);

    // Exact log lines (or lines holding `text`, with part) printed so far.
    size_t LogCount(std::string_view text, bool part);
    // Commands with this "cmd" sent so far.
    size_t HostCount(std::string_view cmd);

    static std::string Escape(std::string_view text);
    // From now on every occurrence of `text` is written as `name` (the
    // storage folder as "$STORAGE"), so the output does not depend on where
    // the run keeps its files. Longer texts are replaced first.
    void AddMask(std::string text, std::string name);
    // From now on a log line that is exactly `text` is written as `name`
    // (the device's model name as "$DEVICE").
    void AddLineMask(std::string text, std::string name);
    // The text with each lower-case hyphenated UUID replaced by its number.
    std::string MaskUuids(std::string_view text);

    struct Sink;

private:
    void LogLine(LogLevel level, std::string_view text);

    std::shared_ptr<Sink> sink_;
    std::recursive_mutex mutex_;  // a log line may come from any thread
    std::ostream& out_;
    bool debugLines_;
    std::vector<std::string> logTexts_;
    std::vector<std::string> hostCommands_;                       // "cmd" of each, "" for none
    std::vector<std::string> uuids_;                              // in the order first seen
    std::vector<std::pair<std::string, std::string>> masks_;      // text, name; longest first
    std::vector<std::pair<std::string, std::string>> lineMasks_;  // whole line, name
    std::string Masked(std::string_view text);
};

}  // namespace fp
