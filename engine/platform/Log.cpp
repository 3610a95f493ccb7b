#include "engine/platform/Log.hpp"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <mutex>

#include "engine/platform/LogCapture.hpp"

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

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view text) {
    spdlog::level::level_enum l = spdlog::level::info;
    if (level == LogLevel::Debug) l = spdlog::level::debug;
    if (level == LogLevel::Error) l = spdlog::level::err;
    Logger()->log(l, spdlog::string_view_t(text.data(), text.size()));
}

void SetConsoleLevel(std::string_view level) {
    Logger()->sinks().front()->set_level(ParseLevel(level));
}

}  // namespace Log

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<LogLine> lines;
    mutable std::mutex linesMutex;

    void sink_it_(const spdlog::details::log_msg& msg) override {
        LogLevel level = LogLevel::Info;
        if (msg.level <= spdlog::level::debug) level = LogLevel::Debug;
        if (msg.level >= spdlog::level::err) level = LogLevel::Error;
        std::lock_guard lock(linesMutex);
        lines.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Logger()->sinks();
    std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(sink_));
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(sink_->linesMutex);
    return sink_->lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const auto& l : Lines()) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::ContainsPart(std::string_view fragment) const {
    for (const auto& l : Lines()) {
        if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

size_t LogCapture::Count(std::string_view text) const {
    size_t n = 0;
    for (const auto& l : Lines()) {
        if (l.text == text) ++n;
    }
    return n;
}

bool LogCapture::HasError() const {
    for (const auto& l : Lines()) {
        if (l.level == LogLevel::Error) return true;
    }
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(sink_->linesMutex);
    sink_->lines.clear();
}

}  // namespace fp
