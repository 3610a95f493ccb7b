/*
 * Records log lines in memory through a spdlog sink that is registered for as long as the
 * LogCapture lives. The text and error queries all go through Lines, which copies the list under
 * its lock, so they walk a snapshot while other threads go on logging.
 */
#include "engine/platform/LogCapture.hpp"

#include <spdlog/sinks/base_sink.h>

#include <mutex>

namespace fp {

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<LogLine> lines;
    // The base sink's mutex is held only inside spdlog's own calls. Lines and Clear come from
    // outside them, so the list needs this second lock.
    mutable std::mutex linesMutex;

    void sink_it_(const spdlog::details::log_msg& msg) override {
        LogLevel level = LogLevel::Info;
        // Levels between the two tests stay Info, so a warning reads as Info and a critical line
        // as Error.
        if (msg.level <= spdlog::level::debug) level = LogLevel::Debug;
        if (msg.level >= spdlog::level::err) level = LogLevel::Error;
        std::lock_guard lock(linesMutex);
        // The payload is a view that holds only during this call, hence the copy.
        lines.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Log::AddSink(sink_);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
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
