/*
 * Plays the host's half of the bridge in stages: Send records a command and queues its answer,
 * Queue stamps that with the current frame count, and BeforeUpdate hands over entries stamped in
 * earlier frames. Entries are only appended at the current count, so queue_ stays in frame order
 * and checking its front is enough. Once OnWorldEnding has cleared world_, Queue discards what it
 * is given and the destructor no longer unregisters.
 */
#include "host/StandInHost.hpp"

#include <ctime>
#include <exception>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Clock.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "host/AppProxyManager.hpp"
#include "host/HostCommand.hpp"

namespace fp {

namespace {

// Text that does not parse and text without "cmd" both give an empty string, which matches no
// branch in Send.
std::string CommandOf(const std::string& text) {
    const auto values = HostCommand::TryParse(text);
    if (!values) return {};
    const auto cmd = values->find("cmd");
    return cmd == values->end() ? std::string() : cmd->second;
}

// The local calendar day of the wall clock, "yyyy-MM-dd".
std::string Today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(WallClock::Now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

long long StandInHost::AllowanceNow() {
    const std::filesystem::path file =
        allowanceFile.empty() ? Paths::StorageFolder() / kAllowanceFileName : allowanceFile;
    const std::string today = Today();
    std::string last;
    if (std::ifstream in(file); in) std::getline(in, last);
    // A missing or empty file leaves last empty, which never equals a date, so the allowance is
    // due.
    if (last == today) return 0;
    std::ofstream out(file, std::ios::trunc);
    out << today << '\n';
    // Flushing here brings a failed write to light while it can still be logged; the destructor
    // would swallow it.
    if (!out.flush()) Log::Error("StandInHost: the allowance day could not be written to {}", file.string());
    Log::Info("StandInHost: daily allowance of {} coins for {}", *dailyAllowance, today);
    return *dailyAllowance;
}

StandInHost::StandInHost(World& world) : world_(&world) {
    world_->AddService(*this);
}

StandInHost::~StandInHost() {
    if (world_) world_->RemoveService(*this);
}

void StandInHost::OnWorldEnding(World&) {
    world_ = nullptr;
    queue_.clear();
}

std::vector<std::string> StandInHost::ReceivedCommands() const {
    std::vector<std::string> out;
    out.reserve(received.size());
    for (const auto& text : received) out.push_back(CommandOf(text));
    return out;
}

void StandInHost::Post(std::string jsonText) {
    Queue(std::move(jsonText), false);
}

void StandInHost::Queue(std::string text, bool close) {
    if (!world_) return;  // no frame will deliver it
    queue_.push_back({world_->FrameCount(), std::move(text), close});
}

void StandInHost::Send(const std::string& json, const Trace& trace) {
    if (trace.onClass) trace.onClass(className);
    if (trace.onInstance) trace.onInstance(instanceText);
    // The trace callbacks have already run when this throws.
    if (failWith) throw HostLinkError(*failWith);
    received.push_back(json);
    if (!answering) return;

    const std::string cmd = CommandOf(json);
    auto amount = [this](const char* name, const std::optional<long long>& value) {
        nlohmann::ordered_json answer;
        answer["cmd"] = name;
        if (value) {
            if (amountsAsText) {
                answer["value"] = std::to_string(*value);
            } else {
                answer["value"] = *value;
            }
        }
        Queue(answer.dump(), false);
    };
    if (cmd == "GetDeviceInfo") {
        nlohmann::ordered_json answer;
        answer["cmd"] = "GetDeviceInfo";
        if (serial) answer["sn"] = *serial;
        // A serial that is not valid UTF-8 goes out with replacement characters.
        Queue(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), false);
    } else if (cmd == "GetGold") {
        // Asking spends the allowance: with dailyAllowance at 5, the first answer of the day
        // carries 5 and the next 0. AllowanceNow therefore runs only when an answer is really
        // going out.
        amount("GetGold", dailyAllowance ? std::optional<long long>(AllowanceNow()) : gold);
    } else if (cmd == "GetLastGold") {
        amount("GetLastGold", lastGold);
    } else if (cmd == "appWindow") {
        Queue({}, true);
    }
}

void StandInHost::BeforeUpdate(World& world) {
    // Only what was queued before this frame; what the answers cause waits.
    const uint64_t frame = world.FrameCount();
    // An entry stamped 7 waits while the count is 7 and leaves at 8. An answer it provokes is
    // stamped 8, which stops the loop.
    while (!queue_.empty() && queue_.front().frame < frame) {
        // Taken off the queue before any callback runs, because a callback may append to queue_
        // or, by ending the world, clear it.
        Outgoing next = std::move(queue_.front());
        queue_.pop_front();
        if (next.close) {
            closeRequested = true;
            if (onClose) onClose();
            continue;
        }
        AppProxyManager* bridge = AppProxyManager::Instance();
        if (!bridge) {
            Log::Debug("StandInHost: no bridge, answer dropped: " + next.text);
            continue;
        }
        try {
            bridge->AppMsg(next.text);
        } catch (const std::exception& e) {
            Log::Error("StandInHost answer failed: {}", e.what());
        } catch (...) {
            Log::Error("StandInHost answer failed: unknown failure");
        }
    }
}

}  // namespace fp
