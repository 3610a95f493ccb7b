/*
 * Carries commands both ways between game and host. An outgoing map becomes text and leaves
 * through the active link, with failures logged rather than thrown. Incoming text goes to the raw
 * subscribers, then the parser, then by its "cmd" to the home panel's mailbox. OnStart sends the
 * request whose answer AppMsg handles in its "GetDeviceInfo" branch.
 */
#include "host/AppProxyManager.hpp"

#include <exception>
#include <optional>

#include "engine/assets/FieldBinder.hpp"
#include "engine/platform/Log.hpp"
#include "host/HostCommand.hpp"
#include "host/MessageCatalogue.hpp"

namespace fp {

namespace {

constexpr const char* kSendFailed = "【veldt】发送数据给安卓失败 err = ";

// A function-local static is built on first use, so a sink can be set however early the call
// comes.
AppProxyManager::SerialSink& Sink() {
    static AppProxyManager::SerialSink sink;
    return sink;
}

}  // namespace

void AppProxyManager::SetSerialSink(SerialSink sink) {
    Sink() = std::move(sink);
}

void AppProxyManager::SetHostLink(HostLink* link) {
    HostLink::Install(link);
}

void AppProxyManager::SendMsgToApp(const std::map<std::string, std::string>& parameters) {
    std::string jsonStr;
    try {
        // Writing throws on text that is not UTF-8; caught here, so the caller sees no exception
        // and the link is not reached.
        jsonStr = HostCommand::Write(parameters);
    } catch (const std::exception& e) {
        Log::Info(std::string(kSendFailed) + e.what());
        return;
    }
    Log::Info("【veldt】====== 发送给App数据 jsonStr = " + jsonStr);
    Log::Info("VELDT_ANDROID");
    Log::Info("try");
    HostLink* link = HostLink::Active();
    if (!link) {
        Log::Info(std::string(kSendFailed) + "no host is connected");
        return;
    }
    HostLink::Trace trace;
    trace.onClass = [](const std::string& className) { Log::Info(className); };
    trace.onInstance = [](const std::string& instanceText) { Log::Info(instanceText); };
    try {
        link->Send(jsonStr, trace);
    } catch (const std::exception& e) {
        Log::Info(std::string(kSendFailed) + e.what());
    } catch (...) {
        Log::Info(std::string(kSendFailed) + "unknown failure");
    }
}

void AppProxyManager::AppMsg(const std::string& jsonStr) {
    Log::Info("【veldt】====== 接收到App数据 jsonStr = " + jsonStr);
    if (!AppMsgCallBack.empty()) {
        // Iterates over a copy because a callback may change the list, which would invalidate the
        // iterators of a loop over the member.
        const auto subscribers = AppMsgCallBack;
        for (const auto& callback : subscribers) {
            if (callback) callback(jsonStr);
        }
    }

    HostCommand::Refusal refusal;
    const std::optional<HostCommand::Map> parsed = HostCommand::TryParse(jsonStr, &refusal);
    if (!parsed) {
        Log::Error(refusal.Text());
        return;
    }
    const HostCommand::Map& values = *parsed;

    const auto cmd = values.find("cmd");
    if (cmd == values.end()) return;
    const std::string& name = cmd->second;

    if (name == "GetGold" || name == "GetLastGold") {
        const auto value = values.find("value");
        if (value == values.end()) return;
        SendToMailbox(MessageMailbox::HomePanel,
                      name == "GetGold" ? MessageName::RefreshGold : MessageName::RefreshMosquito,
                      value->second);
        return;
    }
    if (name == "GetDeviceInfo") {
        // Without "sn" the earlier value stays, so the sink and the message still follow, possibly
        // with "default".
        if (const auto serial = values.find("sn"); serial != values.end()) sn = serial->second;
        Log::Info("GetDeviceInfo sn=|" + sn + "|");
        // A copy: the sink may replace itself while it runs.
        if (const SerialSink sink = Sink()) sink(sn);
        // Sent after the sink has run, so whoever handles the message finds the serial already
        // passed on.
        SendToMailbox(MessageMailbox::HomePanel, MessageName::InitGoldAndPet);
    }
}

void AppProxyManager::Fields(FieldBinder& f) {
    f("sn", sn);
}

void AppProxyManager::OnCreate() {
    Log::Info("AppProxyManager Awake");
    sn = "default";
    ClaimInstance();
}

void AppProxyManager::OnStart() {
    // A second bridge stops here, so the serial is requested once, by the instance that holds the
    // claim.
    if (Instance() != this) return;
    Log::Info("AppProxyManager Start");
    SendMsgToApp({{"cmd", "GetDeviceInfo"}});
}

void AppProxyManager::OnDestroy() {
    ReleaseInstance();
}

}  // namespace fp
