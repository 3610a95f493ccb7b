#include "engine/platform/Log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace fp {

namespace {

spdlog::level::level_enum ParseLevel(std::string_view level) {
    if (level == "debug") return spdlog::level::debug;
    if (level == "error") return spdlog::level::err;
    if (level == "off") return spdlog::level::off;
    return spdlog::level::info;
}

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%H:%M:%S.%e] [%l] %v");
        const char* env = std::getenv("FROGPET_LOG");
        console->set_level(ParseLevel(env ? env : "info"));
        auto l = std::make_shared<spdlog::logger>("frogpet", console);
        l->set_level(spdlog::level::trace);
        l->flush_on(spdlog::level::err);
        return l;
    }();
    return logger;
}

// The logger's sink list is a plain vector: a line written on one thread
// while another adds or removes a sink (a console or a transcript made or
// dropped with its game) would walk it while it changes. Lines share the
// lock; changes to the list take it alone.
std::shared_mutex& SinksMutex() {
    static std::shared_mutex m;
    return m;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view text) {
    spdlog::level::level_enum l = spdlog::level::info;
    if (level == LogLevel::Debug) l = spdlog::level::debug;
    if (level == LogLevel::Error) l = spdlog::level::err;
    std::shared_lock lock(SinksMutex());
    Logger()->log(l, spdlog::string_view_t(text.data(), text.size()));
}

void SetConsoleLevel(std::string_view level) {
    std::shared_lock lock(SinksMutex());
    Logger()->sinks().front()->set_level(ParseLevel(level));
}

void AddSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    std::unique_lock lock(SinksMutex());
    Logger()->sinks().push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    std::unique_lock lock(SinksMutex());
    std::erase(Logger()->sinks(), sink);
}

}  // namespace Log

}  // namespace fp
