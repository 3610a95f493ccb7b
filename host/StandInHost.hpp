// A host for the desktop: stands in for the host application when the game
// runs in a window or in a scripted headless run. Install it as the bridge's
// link; it answers on the frame after it received a command, in the order
// the commands came, by handing the answer text to the bridge's AppMsg. It
// never calls back inside Send.
//
//   World world;
//   StandInHost host(world);            // answers from this world's frames
//   host.serial = "user-42";
//   host.gold = 120;                    // coins reported by "GetGold"
//   host.lastGold = 30;                 // coins reported by "GetLastGold"
//   host.onClose = [&] { running = false; };
//   AppProxyManager::SetHostLink(&host);
//
// Answers (compact JSON text):
//   "GetDeviceInfo" → {"cmd":"GetDeviceInfo","sn":serial}   (no "sn" when serial is unset)
//   "GetGold"       → {"cmd":"GetGold","value":gold}         (no "value" when gold is unset)
//   "GetLastGold"   → {"cmd":"GetLastGold","value":lastGold} (likewise)
//   "appWindow"     → no answer; on the next frame closeRequested is set and onClose called
//   anything else   → no answer
// Amounts go out as JSON numbers, or as JSON strings with amountsAsText. The
// same configured amounts answer every request, except with a daily
// allowance: then "GetGold" reports `dailyAllowance` coins the first time
// it is asked on a calendar day (the local day of the wall clock the run
// uses) and 0 on every later ask that day, as a host application that
// rewards a day's use would. The day of the last allowance is kept in
// `allowanceFile` ("yyyy-MM-dd" and a line break; a file of the stand-in's
// own, never the game's settings), so it holds across starts; a file that
// cannot be read counts as no allowance yet, one that cannot be written is
// logged and the allowance is still paid. A scenario may also Post any
// host command text, delivered on the next frame in order with the answers.
//
// Every command received is kept in `received`, in order. An answer that
// finds no bridge is dropped (debug log line); a failure thrown while the
// bridge handles an answer is logged at error level and the next answer
// still goes out. Main thread only. Either the host or its World may go
// first: once the World has ended, commands are still recorded but nothing
// is delivered any more.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "host/HostLink.hpp"

namespace fp {

class StandInHost final : public HostLink, public FrameService {
public:
    explicit StandInHost(World& world);
    ~StandInHost() override;

    std::optional<std::string> serial;        // the user serial of the "GetDeviceInfo" answer
    std::optional<long long> gold = 0;        // coins of the "GetGold" answer
    std::optional<long long> lastGold = 0;    // coins of the "GetLastGold" answer
    std::optional<long long> dailyAllowance;  // set: replaces `gold` (see above)
    std::filesystem::path allowanceFile;      // empty: kAllowanceFileName in the storage folder
    static constexpr const char* kAllowanceFileName = "stand-in-host-allowance.txt";
    bool amountsAsText = false;           // "value":"7" instead of "value":7
    bool answering = true;                // false: record commands, answer none
    std::optional<std::string> failWith;  // set: every Send fails with this reason (nothing recorded)
    std::string className = "com.company.product.OverrideVeldtActivity";  // trace: the host's class
    std::string instanceText = "StandInHost";                             // trace: the host's object
    std::function<void()> onClose;  // called when the game asked to be closed
    bool closeRequested = false;    // set then, before onClose

    std::vector<std::string> received;  // every command text, in order of arrival

    // The "cmd" of every received command, in order ("" for one without).
    std::vector<std::string> ReceivedCommands() const;
    // Queues a host command text for the next frame.
    void Post(std::string jsonText);
    // Answers and posted texts not delivered yet.
    size_t Pending() const { return queue_.size(); }

    void Send(const std::string& json, const Trace& trace) override;
    void BeforeUpdate(World& world) override;
    void OnWorldEnding(World& world) override;

private:
    struct Outgoing {
        uint64_t frame;    // frame count when queued: goes out in a later frame
        std::string text;  // host command text; empty with close
        bool close = false;
    };
    void Queue(std::string text, bool close);
    // The coins of this "GetGold" answer under the daily allowance.
    long long AllowanceNow();

    World* world_;  // null once the World has ended
    std::deque<Outgoing> queue_;
};

}  // namespace fp
