// The host bridge: what it sends, what it logs, and what each host command does.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "host/AppProxyManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "tests/host/Inbox.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

using test::Inbox;
using test::Named;
using Lines = std::vector<std::string>;

// Drives the host bridge from both ends. Outgoing commands become JSON, pass to the installed
// HostLink, and end in a log line if that fails. Incoming text is logged, raised to the callbacks
// and only then read; a device info answer goes to the serial sink and then over the Mediator to
// the home panel, while gold amounts go straight to the panel. The fixture records each exit: the
// log, the panel's inbox and the serials. Link and sink are installed statically, outside any one
// bridge, so each test has to leave none of its own behind.
constexpr const char* kFirstCommand = "{\n  \"cmd\": \"GetDeviceInfo\"\n}";
// The reason follows this prefix directly, so tests append it to get the full line.
constexpr const char* kFailed = "【veldt】发送数据给安卓失败 err = ";

// Keeps what it is sent; may fail like an unreachable host.
class RecordingLink : public HostLink {
public:
    std::vector<std::string> sent;
    std::optional<std::string> failWith;
    // The class is traced before the possible failure and the instance after it, so the log shows
    // how far a send got. A failed send leaves the sent list untouched.
    void Send(const std::string& json, const Trace& trace) override {
        trace.onClass("test.HostClass");
        if (failWith) throw HostLinkError(*failWith);
        trace.onInstance("test.HostClass@1");
        sent.push_back(json);
    }
};

class AppProxyManagerTest : public testing::Test {
protected:
    void SetUp() override {
        AppProxyManager::SetSerialSink([this](const std::string& sn) { serials.push_back(sn); });
        bus.RegisterMaibox(MessageMailbox::HomePanel, &home);
    }
    // The sink's lambda captures this fixture but is held statically, so it must be cleared before
    // the fixture is destroyed.
    void TearDown() override { AppProxyManager::SetSerialSink(nullptr); }

    // The bridge's object, created after the log capture so its lines are seen.
    AppProxyManager& MakeBridge(const char* name = "AppProxyManager") {
        return world.CreateObject(name).AddComponent<AppProxyManager>();
    }
    std::vector<std::string> Texts() const { return log.Texts(); }

    // Declaration order matters: the log capture is built first and destroyed last, so it covers
    // the whole life of the world, and the bus and home references need the world to exist
    // already.
    LogCapture log;
    World world;
    Mediator& bus = world.CreateObject("Mediator").AddComponent<Mediator>();
    Inbox& home = world.CreateObject("Home").AddComponent<Inbox>();
    std::vector<std::string> serials;  // what the serial sink received
};

TEST_F(AppProxyManagerTest, OnItsFirstFrameItAsksTheHostForTheDeviceInfoInThreeLines) {
    RecordingLink link;
    // Installed by raw pointer and not reset at the end: a destroyed link stops being the active
    // one, which ALinkDestroyedWhileInstalledLeavesNoHost checks.
    AppProxyManager::SetHostLink(&link);
    auto& bridge = MakeBridge();
    EXPECT_EQ(bridge.sn, "default");
    // Awake has already run when AddComponent returns, while Start, which sends the request, waits
    // for the first Step.
    EXPECT_EQ(Texts(), (Lines{"AppProxyManager Awake"}));
    EXPECT_TRUE(link.sent.empty());

    world.Step(0.02f);
    EXPECT_EQ(link.sent, (Lines{kFirstCommand}));
    // The whole log is compared, so an added, dropped or reordered line fails here. The last two
    // lines come from the link's trace calls. The three lines in the test's name are those of the
    // indented JSON.
    EXPECT_EQ(Texts(), (Lines{"AppProxyManager Awake", "AppProxyManager Start",
                              std::string("【veldt】====== 发送给App数据 jsonStr = ") + kFirstCommand,
                              "VELDT_ANDROID", "try", "test.HostClass", "test.HostClass@1"}));
    // A second frame must not repeat the request.
    world.Step(0.02f);
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(AppProxyManagerTest, WithNoHostEverySendEndsInTheFailureLineAndTheGameGoesOn) {
    auto& bridge = MakeBridge();
    world.Step(0.02f);
    bridge.SendMsgToApp({{"cmd", "GetGold"}});
    bridge.SendMsgToApp({{"cmd", "GetLastGold"}});
    for (int i = 0; i < 10; ++i) world.Step(0.02f);

    // Three failures: the device info request from the first Step plus the two explicit sends. The
    // ten further frames add none, so a failed send is not retried.
    EXPECT_EQ(log.Count(std::string(kFailed) + "no host is connected"), 3u);
    EXPECT_FALSE(log.HasError());
    EXPECT_TRUE(home.messages.empty());
    EXPECT_TRUE(serials.empty());
    EXPECT_EQ(bridge.sn, "default");
}

TEST_F(AppProxyManagerTest, AHostThatFailsEndsTheSendInTheFailureLineWithItsReason) {
    RecordingLink link;
    link.failWith = "java.lang.NoSuchMethodError: VeldtMsg";
    AppProxyManager::SetHostLink(&link);
    MakeBridge();
    world.Step(0.02f);
    const Lines texts = Texts();
    // Guards the index below: size() is unsigned, and size() - 2 would wrap on a shorter log.
    ASSERT_GE(texts.size(), 2u);
    // The class was found and logged; the failure ends the send.
    EXPECT_EQ(texts[texts.size() - 2], "test.HostClass");
    EXPECT_EQ(texts.back(), std::string(kFailed) + "java.lang.NoSuchMethodError: VeldtMsg");
}

TEST_F(AppProxyManagerTest, ALinkDestroyedWhileInstalledLeavesNoHost) {
    auto& bridge = MakeBridge();
    {
        RecordingLink link;
        // The link dies at the end of this block while the bridge lives on. The later send must
        // find no host rather than call through a dangling pointer.
        AppProxyManager::SetHostLink(&link);
    }
    EXPECT_EQ(HostLink::Active(), nullptr);
    bridge.SendMsgToApp({{"cmd", "GetGold"}});
    EXPECT_TRUE(log.Contains(std::string(kFailed) + "no host is connected"));
}

TEST_F(AppProxyManagerTest, TheReceivedTextIsLoggedAndRaisedBeforeItIsRead) {
    auto& bridge = MakeBridge();
    std::vector<std::string> raised;
    // Callbacks run in the order they were added, and on the raw text, before any message reaches
    // the panel.
    bridge.AppMsgCallBack.push_back([&](const std::string& text) {
        raised.push_back("first " + text);
        // Nothing of the command has happened yet.
        EXPECT_TRUE(home.messages.empty());
    });
    bridge.AppMsgCallBack.push_back([&](const std::string& text) { raised.push_back("second " + text); });

    const std::string text = R"({"cmd":"GetGold","value":7})";
    bridge.AppMsg(text);
    EXPECT_TRUE(log.Contains("【veldt】====== 接收到App数据 jsonStr = " + text));
    EXPECT_EQ(raised, (Lines{"first " + text, "second " + text}));
    EXPECT_EQ(home.Names(), (Lines{"RefreshGold"}));
}

TEST_F(AppProxyManagerTest, DeviceInfoWithoutASerialRightAfterStartKeepsDefault) {
    auto& bridge = MakeBridge();
    world.Step(0.02f);
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo"})");
    EXPECT_TRUE(log.Contains("GetDeviceInfo sn=|default|"));
    // With no serial in the answer, the bridge passes on the one it holds, here its initial
    // "default", and the panel is still told to load.
    EXPECT_EQ(serials, (Lines{"default"}));
    EXPECT_EQ(home.Names(), (Lines{"InitGoldAndPet"}));
    EXPECT_EQ(home.messages[0], Named("InitGoldAndPet"));
}

TEST_F(AppProxyManagerTest, TheSerialGoesToTheSinkBeforeTheHomePanelIsTold) {
    auto& bridge = MakeBridge();
    // The check runs inside the delivery, so it fails if the panel hears the message before the
    // sink has the serial.
    home.onMessage = [&](const Message&) { EXPECT_EQ(serials, (Lines{"456"})); };
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo", "sn":"456"})");
    EXPECT_EQ(bridge.sn, "456");
    EXPECT_TRUE(log.Contains("GetDeviceInfo sn=|456|"));
    // Also proves that the handler above ran; without a delivery its check would be skipped
    // unnoticed.
    EXPECT_EQ(home.Names(), (Lines{"InitGoldAndPet"}));
}

TEST_F(AppProxyManagerTest, ALaterSerialWinsAndEachAnswerLoadsAgain) {
    auto& bridge = MakeBridge();
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo","sn":"alice"})");
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo","sn":"bob"})");
    // A later answer without a serial keeps the one held.
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo"})");
    EXPECT_EQ(bridge.sn, "bob");
    // The sink is called for each answer, even when the serial has not changed, so whatever is
    // installed there must accept repeats.
    EXPECT_EQ(serials, (Lines{"alice", "bob", "bob"}));
    EXPECT_EQ(home.Names(), (Lines{"InitGoldAndPet", "InitGoldAndPet", "InitGoldAndPet"}));
}

TEST_F(AppProxyManagerTest, WithNoSerialSinkTheSerialIsKeptAndTheHomePanelStillLoads) {
    AppProxyManager::SetSerialSink(nullptr);
    auto& bridge = MakeBridge();
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo","sn":"456"})");
    EXPECT_EQ(bridge.sn, "456");
    EXPECT_EQ(home.Names(), (Lines{"InitGoldAndPet"}));
}

struct AmountCase {
    const char* label;
    const char* text;
    Message expected;
};
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.label;
}

// Uses WithParamInterface because TestWithParam would bring in a second testing::Test base beside
// the fixture's.
class AppProxyManagerAmounts : public AppProxyManagerTest, public testing::WithParamInterface<AmountCase> {};

TEST_P(AppProxyManagerAmounts, ReachTheHomePanelAsText) {
    MakeBridge().AppMsg(GetParam().text);
    ASSERT_EQ(home.messages.size(), 1u);
    EXPECT_EQ(home.messages[0], GetParam().expected);
    EXPECT_FALSE(log.HasError());
}

// Numbers travel as their source text: 7.50 keeps its final zero and 99999999999999999999 keeps
// every digit, which a trip through double or a 64-bit integer would lose. Quoted values are
// passed on without a check that they are numeric, so that is left to the receiver.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppProxyManagerAmounts,
    testing::Values(
        AmountCase{"GoldAsNumber", R"({"cmd":"GetGold","value":7})", Named("RefreshGold", "7")},
        AmountCase{"GoldAsText", R"({"cmd":"GetGold","value":"7"})", Named("RefreshGold", "7")},
        AmountCase{"LastGoldAsNumber", R"({"value":30,"cmd":"GetLastGold"})", Named("RefreshMosquito", "30")},
        AmountCase{"LastGoldAsText", R"({"cmd":"GetLastGold","value":"30"})", Named("RefreshMosquito", "30")},
        AmountCase{"HugeInteger", R"({"cmd":"GetGold","value":99999999999999999999})",
                   Named("RefreshGold", "99999999999999999999")},
        AmountCase{"Fraction", R"({"cmd":"GetGold","value":7.50})", Named("RefreshGold", "7.50")},
        AmountCase{"TextUnchecked", R"({"cmd":"GetGold","value":"七"})", Named("RefreshGold", "七")},
        AmountCase{"OtherKeysIgnored", R"({"cmd":"GetGold","value":1,"sn":"x","extra":2})",
                   Named("RefreshGold", "1")}),
    [](const auto& tested) { return std::string(tested.param.label); });

class AppProxyManagerIgnores : public AppProxyManagerTest, public testing::WithParamInterface<const char*> {};

TEST_P(AppProxyManagerIgnores, CommandsItDoesNotKnow) {
    auto& bridge = MakeBridge();
    // A value no case contains, so any write to the serial would show.
    bridge.sn = "kept";
    bridge.AppMsg(GetParam());
    EXPECT_TRUE(home.messages.empty());
    EXPECT_TRUE(serials.empty());
    EXPECT_EQ(bridge.sn, "kept");
    EXPECT_FALSE(log.HasError());
    EXPECT_TRUE(log.Contains(std::string("【veldt】====== 接收到App数据 jsonStr = ") + GetParam()));
}

// Keys and commands must match exactly, in case and spacing. A gold command without its value is
// ignored as well. All of these are well-formed objects, which is why no error is logged, unlike
// the texts in AppProxyManagerDrops.
INSTANTIATE_TEST_SUITE_P(Cases, AppProxyManagerIgnores,
                         testing::Values(R"({"CMD":"GetGold","value":7})",
                                         R"({"Cmd":"GetDeviceInfo","sn":"1"})",
                                         R"({"cmd":"getgold","value":7})",
                                         R"({"cmd":"GETLASTGOLD","value":7})",
                                         R"({"cmd":"getDeviceInfo","sn":"1"})", R"({"cmd":"GetGold "})",
                                         R"({"cmd":"GetLastGold"})", R"({"cmd":"GetGold","Value":7})",
                                         R"({"value":7})", R"({"cmd":"appWindow"})", R"({"cmd":7})", "{}"),
                         fp::PrintedName{});

class AppProxyManagerDrops : public AppProxyManagerTest, public testing::WithParamInterface<std::string> {};

TEST_P(AppProxyManagerDrops, BadTextAfterLoggingAndRaisingIt) {
    auto& bridge = MakeBridge();
    bridge.sn = "kept";
    int raised = 0;
    bridge.AppMsgCallBack.push_back([&](const std::string& text) {
        EXPECT_EQ(text, GetParam());
        ++raised;
    });
    bridge.AppMsg(GetParam());

    EXPECT_EQ(raised, 1);
    const auto lines = log.Lines();
    // ASSERT stops the test here if the count is off, as the indexes below rely on it.
    ASSERT_EQ(lines.size(), 3u);  // Awake, received, the reader's error
    EXPECT_EQ(lines[1].text, "【veldt】====== 接收到App数据 jsonStr = " + GetParam());
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    // rfind with position 0 can match only at the start, so this is a prefix test; the byte offset
    // that follows is left open.
    EXPECT_EQ(lines[2].text.rfind("host command refused at byte ", 0), 0u) << lines[2].text;
    EXPECT_TRUE(home.messages.empty());
    EXPECT_TRUE(serials.empty());
    EXPECT_EQ(bridge.sn, "kept");
}

// One bad part refuses the whole command, even when the command name is known. In the byte case
// 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue it. The megabyte of brackets must
// end in the same error line and not in a stack overflow.
INSTANTIATE_TEST_SUITE_P(Cases, AppProxyManagerDrops,
                         testing::Values(std::string("GetGold"), std::string(""),
                                         std::string(R"(["GetGold",7])"),
                                         std::string(R"({"cmd":"GetGold","value":{"n":7}})"),
                                         std::string(R"({"cmd":"GetGold","value":[7]})"),
                                         std::string(R"({"cmd":"GetDeviceInfo","sn":true})"),
                                         std::string(R"({"cmd":"GetDeviceInfo","sn":null})"),
                                         std::string("{\"cmd\":\"GetDeviceInfo\",\"sn\":\"\xC3\x28\"}"),
                                         std::string(1 << 20, '['),
                                         std::string(R"({"cmd":"GetGold","value":7} trailing)")),
                         fp::PrintedName{});

TEST_F(AppProxyManagerTest, AFailureInTheHomePanelReachesTheHostsCall) {
    auto& bridge = MakeBridge();
    home.onMessage = [](const Message&) { throw std::runtime_error("home panel failed"); };
    // Delivery is synchronous and the bridge does not catch what a receiver throws, so the caller
    // of AppMsg has to be ready for it.
    EXPECT_THROW(bridge.AppMsg(R"({"cmd":"GetGold","value":7})"), std::runtime_error);
}

TEST_F(AppProxyManagerTest, WithNoBusAnAnswerIsDroppedQuietly) {
    auto& bridge = MakeBridge();
    bus.Owner().Destroy();
    // Destroy only marks the object; this step completes the removal, so the answer below finds no
    // bus. The sink does not depend on the bus and still gets the serial.
    world.Step(0.02f);
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo","sn":"456"})");
    EXPECT_EQ(serials, (Lines{"456"}));
    EXPECT_FALSE(log.HasError());
}

TEST_F(AppProxyManagerTest, ASecondBridgeRemovesItselfAndSendsNothing) {
    RecordingLink link;
    AppProxyManager::SetHostLink(&link);
    auto& first = MakeBridge();
    auto& second = MakeBridge("AppProxyManager 2");
    EXPECT_EQ(AppProxyManager::Instance(), &first);
    // The second bridge is marked for removal while it is being added, but its reference stays
    // usable until the next Step. It logs Awake, yet is gone before its Start could send a second
    // request.
    EXPECT_TRUE(second.Owner().IsDestroying());
    world.Step(0.02f);
    EXPECT_EQ(world.Find("AppProxyManager 2"), nullptr);
    EXPECT_EQ(log.Count("AppProxyManager Awake"), 2u);
    EXPECT_EQ(log.Count("AppProxyManager Start"), 1u);
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(AppProxyManager::Instance(), &first);
}

TEST_F(AppProxyManagerTest, TextThatCannotBeWrittenIsNotSent) {
    RecordingLink link;
    AppProxyManager::SetHostLink(&link);
    // 0xFF never occurs in valid UTF-8, so no JSON text can be made; the failure is logged, not
    // thrown. No Step has run, so the request from Start cannot be in the sent list either.
    MakeBridge().SendMsgToApp({{"cmd", "\xFF"}});
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(log.ContainsPart(kFailed));
}

}  // namespace
}  // namespace fp
