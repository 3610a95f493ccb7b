#include "engine/platform/Log.hpp"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace fp {

namespace {

spdlog::level::level_enum ParseLevel(std::string_view level) {
    if (level == "debug") return spdlog::level::debug;
    if (level == "error") return spdlog::level::err;
    if (level == "off") return spdlog::level::off;
    return spdlog::level::info;
}

struct Sinks {
    std::shared_ptr<spdlog::sinks::sink> console;
    // Every sink the logger writes to, the console first. Lines are written
    // from any thread (a host may deliver a text from its own), and sinks come
    // and go while the game runs (the debug console, a scenario's transcript):
    // the list takes its own lock for both.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> all;
};

Sinks& TheSinks() {
    static Sinks sinks = [] {
        Sinks s;
        s.console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        s.console->set_pattern("[%H:%M:%S.%e] [%l] %v");
        const char* env = std::getenv("FROGPET_LOG");
        s.console->set_level(ParseLevel(env ? env : "info"));
        s.all = std::make_shared<spdlog::sinks::dist_sink_mt>();
        s.all->add_sink(s.console);
        return s;
    }();
    return sinks;
}

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("frogpet", TheSinks().all);
        l->set_level(spdlog::level::trace);
        l->flush_on(spdlog::level::err);
        return l;
    }();
    return logger;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view text) {
    spdlog::level::level_enum l = spdlog::level::info;
    if (level == LogLevel::Debug) l = spdlog::level::debug;
    if (level == LogLevel::Error) l = spdlog::level::err;
    Logger()->log(l, spdlog::string_view_t(text.data(), text.size()));
}

void SetConsoleLevel(std::string_view level) {
    TheSinks().console->set_level(ParseLevel(level));
}

void AddSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    TheSinks().all->add_sink(std::move(sink));
}

void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    TheSinks().all->remove_sink(sink);
}

}  // namespace Log

}  // namespace fp
