// The game's log: plain UTF-8 text lines at three levels, through spdlog.
// Lines are written exactly as given; the formatting overloads take fmt's
// "{0}" / "{}" placeholders. A text that holds braces goes through the
// plain overloads, which never interpret it.
#pragma once

#include <fmt/core.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace spdlog::sinks {
class sink;
}

namespace fp {

enum class LogLevel { Debug, Info, Error };

namespace Log {

void Write(LogLevel level, std::string_view text);

inline void Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
inline void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
inline void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

template <class A0, class... A>
void Debug(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<A0>(a0), std::forward<A>(a)...));
}
template <class A0, class... A>
void Info(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A0>(a0), std::forward<A>(a)...));
}
template <class A0, class... A>
void Error(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A0>(a0), std::forward<A>(a)...));
}

// Console output threshold ("debug", "info", "error", "off"); the default is
// taken from FROGPET_LOG, else "info". Capture sinks see every level.
void SetConsoleLevel(std::string_view level);

// Further sinks (tests' log capture) see every line, whatever the console
// threshold, until removed.
void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);
void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

}  // namespace Log

}  // namespace fp
