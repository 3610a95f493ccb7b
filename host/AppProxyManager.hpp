// The host bridge: the game's only link to the host application. Commands go
// out through the active HostLink as indented JSON text; host commands come
// in through AppMsg, which turns the recognised ones into messages for the
// mailbox "HomePanel" and, for the serial, hands it to the serial sink (the
// game manager installs one).
//
// Host to game (AppMsg), keys matched exactly:
//   {"cmd":"GetGold","value":v}      → "RefreshGold",     arg0 = v
//   {"cmd":"GetLastGold","value":v}  → "RefreshMosquito", arg0 = v
//   {"cmd":"GetDeviceInfo","sn":s}   → sn = s (when given), serial sink(sn),
//                                      then "InitGoldAndPet"
// A command without "cmd", a "GetGold"/"GetLastGold" without "value" or an
// unknown "cmd" does nothing beyond the received-text log line and the
// AppMsgCallBack event. A text HostCommand refuses is dropped with the
// refusal ("host command refused at byte N: reason") logged at error level,
// after those two steps. A failure thrown by a receiver of the message
// propagates to the caller of AppMsg.
//
// Game to host (SendMsgToApp): logs the text, then goes through the active
// HostLink. With none installed, or when the link fails, one log line
// "【veldt】发送数据给安卓失败 err = <reason>" and the command is lost; the game
// goes on.
//
// One-of-a-kind: created → "AppProxyManager Awake", sn "default"; a second
// bridge destroys its own object at once. First frame → "AppProxyManager
// Start" and "GetDeviceInfo" is sent. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Singleton.hpp"
#include "host/HostLink.hpp"

namespace fp {

class AppProxyManager final : public Component, public Singleton<AppProxyManager> {
public:
    using AppMsgCallBackDelegate = std::function<void(const std::string& jsonString)>;
    using SerialSink = std::function<void(const std::string& sn)>;

    std::string sn = "default";  // the serial last received from the host
    // Raised, in order, with the raw text of every host command before it is
    // parsed. Subscribers are appended; one added while it is raised is first
    // called on the next command.
    std::vector<AppMsgCallBackDelegate> AppMsgCallBack;

    // Sends one command; callers give {{"cmd", name}}.
    void SendMsgToApp(const std::map<std::string, std::string>& parameters);
    // The entry through which the host delivers one command.
    void AppMsg(const std::string& jsonStr);

    // Where a "GetDeviceInfo" answer's serial goes. With no sink the serial
    // is only kept in `sn`. Installed by the layer that owns the serial.
    static void SetSerialSink(SerialSink sink);
    // The link commands go out through (nullptr: none). Not owned; a link
    // destroyed while installed uninstalls itself.
    static void SetHostLink(HostLink* link);

    // "sn" is listed for state dumps; creation resets it to "default".
    void Fields(FieldBinder& f) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace fp
