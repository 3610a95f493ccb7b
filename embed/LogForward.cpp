#include "embed/LogForward.hpp"

#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>

#include "engine/platform/Log.hpp"

namespace fp {

namespace {

class ForwardSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    void SetTarget(frogpet_log_fn fn, void* user) {
        std::lock_guard lock(mutex_);
        fn_ = fn;
        user_ = user;
    }

protected:
    // Called with mutex_ held: a target being replaced is never called.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (!fn_) return;
        int level = 1;
        if (msg.level <= spdlog::level::debug) level = 0;
        if (msg.level >= spdlog::level::err) level = 2;
        fn_(user_, level, msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}

private:
    frogpet_log_fn fn_ = nullptr;
    void* user_ = nullptr;
};

// Shared with the log for the life of the process, never destroyed.
const std::shared_ptr<ForwardSink>& Sink() {
    static auto* sink = new std::shared_ptr<ForwardSink>(std::make_shared<ForwardSink>());
    return *sink;
}

}  // namespace

void LogForward::Install() {
    static std::once_flag once;
    std::call_once(once, [] { Log::AddSink(Sink()); });
}

void LogForward::SetTarget(frogpet_log_fn fn, void* user) {
    Sink()->SetTarget(fn, user);
}

}  // namespace fp
