// The C entry of libfrogpet (frogpet.h). Nothing thrown inside the game
// crosses into the host: every call ends in a code.
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "embed/CallbackHostLink.hpp"
#include "embed/EmbeddedGame.hpp"
#include "embed/LogForward.hpp"
#include "embed/frogpet.h"
#include "engine/platform/Log.hpp"
#include "host/JniHostLink.hpp"

namespace {

// At load time, before any call can write a line.
[[maybe_unused]] const bool kLogForwardInstalled = (fp::LogForward::Install(), true);

// Runs one library call and passes its code through. An exception ends as a log line that names
// the call by `what`, and FROGPET_FAILED is returned in place of the call's own code.
template <class Call>
int Guarded(const char* what, Call call) {
    try {
        return call();
    } catch (const std::exception& e) {
        fp::Log::Error(std::string("frogpet: ") + what + " failed: " + e.what());
    } catch (...) {
        fp::Log::Error(std::string("frogpet: ") + what + " failed");
    }
    return FROGPET_FAILED;
}

}  // namespace

extern "C" {

int frogpet_start(const char* storage, const char* package, double frame_rate, frogpet_host_fn host,
                  void* host_data) {
    // The return type is spelled out because the returns mix FROGPET_ enumerators with the int
    // from Start, which a deduced type would not allow.
    return Guarded("start", [&]() -> int {
        // Tested before the assignments below, since a filesystem path cannot be built from a null
        // pointer. Empty strings pass here and are refused by EmbeddedGame::Start.
        if (!storage || !package) {
            fp::Log::Error("frogpet: start refused: the storage and the package folder must both be given");
            return FROGPET_BAD_ARGUMENT;
        }
        fp::EmbeddedGame::StartOptions o;
        o.storage = storage;
        o.package = package;
        o.frameRate = frame_rate;
        std::unique_ptr<fp::HostLink> link;
        if (host) {
            link = std::make_unique<fp::CallbackHostLink>(host, host_data);
        } else {
            link = std::make_unique<fp::JniHostLink>();
        }
        // Ownership of the link moves into Start, which also destroys it when the start is
        // refused.
        return fp::EmbeddedGame::Instance().Start(o, std::move(link));
    });
}

int frogpet_step(int frames) {
    return Guarded("step", [&] { return fp::EmbeddedGame::Instance().Step(frames); });
}

int frogpet_app_msg(const char* text, size_t length) {
    // A null pointer with length 0 counts as an empty text and goes on to the queue; null with
    // length 5, say, is refused. The final call needs no Guarded because AppMsg is noexcept.
    if (!text && length > 0) {
        return Guarded("app_msg", [] {
            fp::Log::Error("frogpet: host text dropped: no text");
            return FROGPET_BAD_ARGUMENT;
        });
    }
    // Not copied before the queue has room: a flood is answered without
    // taking memory.
    return fp::EmbeddedGame::Instance().AppMsg(text ? std::string_view(text, length) : std::string_view());
}

int frogpet_stop(void) {
    return Guarded("stop", [] { return fp::EmbeddedGame::Instance().Stop(); });
}

// The names are string literals, so the pointer stays valid for as long as the library is loaded
// and the caller must not free it.
const char* frogpet_result_name(int code) {
    switch (code) {
        case FROGPET_OK:
            return "FROGPET_OK";
        case FROGPET_NOT_RUNNING:
            return "FROGPET_NOT_RUNNING";
        case FROGPET_ALREADY_RUNNING:
            return "FROGPET_ALREADY_RUNNING";
        case FROGPET_BUSY:
            return "FROGPET_BUSY";
        case FROGPET_REENTRANT:
            return "FROGPET_REENTRANT";
        case FROGPET_STOP_DEFERRED:
            return "FROGPET_STOP_DEFERRED";
        case FROGPET_START_FAILED:
            return "FROGPET_START_FAILED";
        case FROGPET_BAD_ARGUMENT:
            return "FROGPET_BAD_ARGUMENT";
        case FROGPET_FAILED:
            return "FROGPET_FAILED";
        case FROGPET_QUEUE_FULL:
            return "FROGPET_QUEUE_FULL";
        case FROGPET_STORAGE_IN_USE:
            return "FROGPET_STORAGE_IN_USE";
        default:
            return "unknown";
    }
}

void frogpet_set_log(frogpet_log_fn fn, void* user) {
    // Normally a repeat of the installation done at load time, which then does nothing; it makes
    // sure the output is attached before a target is set.
    fp::LogForward::Install();
    fp::LogForward::SetTarget(fn, user);
}

}  // extern "C"
