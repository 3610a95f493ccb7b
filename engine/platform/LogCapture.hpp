// Collects every log line written while it lives, level and text, in order:
// the scenario transcript and the debug console read the log through it, and
// tests read what the game said.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.hpp"

namespace fp {

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;          // an exact line
    bool ContainsPart(std::string_view fragment) const;  // a line holding it
    size_t Count(std::string_view text) const;           // exact lines
    bool HasError() const;
    void Clear();

    struct Sink;

private:
    std::shared_ptr<Sink> sink_;
};

}  // namespace fp
