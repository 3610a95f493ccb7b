// The desktop stand-in host: answers on the next frame, in order, and closes the game on request.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/platform/Clock.hpp"
#include "host/AppProxyManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "host/StandInHost.hpp"
#include "tests/host/Inbox.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

using test::Inbox;
using test::Named;
using Lines = std::vector<std::string>;

// Runs StandInHost inside a real World, one frame per Step, with an Inbox on the HomePanel mailbox
// to catch what the game receives. Ask sends a command through the bridge to the host, which holds
// its answer until a later Step; the answer then returns through the bridge and ends as a mailbox
// message or, for the serial, in the sink. The bridge sends "GetDeviceInfo" by itself in its first
// frame, so whether a test steps before it asks decides which answers share a frame. Members are
// built in declaration order: the World comes before the objects made in it and before the host,
// which is destroyed first.
class StandInHostTest : public testing::Test {
protected:
    void SetUp() override {
        AppProxyManager::SetSerialSink([this](const std::string& sn) { serials.push_back(sn); });
        bus.RegisterMaibox(MessageMailbox::HomePanel, &home);
        host.serial = "user-42";
        host.gold = 120;
        host.lastGold = 30;
        AppProxyManager::SetHostLink(&host);
    }
    // The sink is set on the class and captures this fixture, so it must go before serials does; a
    // later call would otherwise write into a destroyed vector.
    void TearDown() override { AppProxyManager::SetSerialSink(nullptr); }

    void Step() { world.Step(1.0f / 60); }
    void Ask(const char* cmd) { bridge.SendMsgToApp({{"cmd", cmd}}); }

    LogCapture log;
    World world;
    Mediator& bus = world.CreateObject("Mediator").AddComponent<Mediator>();
    Inbox& home = world.CreateObject("Home").AddComponent<Inbox>();
    AppProxyManager& bridge = world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
    StandInHost host{world};
    std::vector<std::string> serials;
};

TEST_F(StandInHostTest, TheSerialArrivesOnTheFrameAfterTheBridgeAskedForIt) {
    Step();  // the bridge's first frame: "GetDeviceInfo" goes out
    EXPECT_EQ(host.ReceivedCommands(), (Lines{"GetDeviceInfo"}));
    EXPECT_TRUE(home.messages.empty());
    EXPECT_TRUE(serials.empty());

    // The pending answer is delivered in this frame: the bridge stores the serial, hands it to the
    // sink and tells the home panel with "InitGoldAndPet".
    Step();
    EXPECT_EQ(serials, (Lines{"user-42"}));
    EXPECT_EQ(bridge.sn, "user-42");
    EXPECT_EQ(home.Names(), (Lines{"InitGoldAndPet"}));
    EXPECT_TRUE(
        log.Contains(R"(【veldt】====== 接收到App数据 jsonStr = {"cmd":"GetDeviceInfo","sn":"user-42"})"));
    // The send was traced like the Android host's.
    EXPECT_TRUE(log.Contains("com.company.product.OverrideVeldtActivity"));
    EXPECT_TRUE(log.Contains("StandInHost"));
}

TEST_F(StandInHostTest, NothingIsAnsweredInsideTheSend) {
    Ask("GetGold");
    EXPECT_TRUE(home.messages.empty());
    // No frame has run, so the bridge's own "GetDeviceInfo" has not gone out and the one pending
    // answer is for "GetGold".
    EXPECT_EQ(host.Pending(), 1u);
}

TEST_F(StandInHostTest, AnswersComeInTheOrderOfTheCommands) {
    // Puts "GetDeviceInfo" in the queue first, so the next frame has three answers to give: the
    // device info, then gold 120, then last gold 30.
    Step();
    Ask("GetGold");
    Ask("GetLastGold");
    Step();
    EXPECT_EQ(home.messages, (std::vector<Message>{Named("InitGoldAndPet"), Named("RefreshGold", "120"),
                                                   Named("RefreshMosquito", "30")}));
}

TEST_F(StandInHostTest, WhatAnAnswerMakesTheGameAskIsAnsweredOnTheFrameAfter) {
    home.onMessage = [&](const Message& msg) {
        // Asks from inside the delivery of an answer. The second Step delivers "InitGoldAndPet"
        // and queues this command; only the third delivers "RefreshGold", so answers cannot chain
        // within one frame.
        if (msg.name == "InitGoldAndPet") Ask("GetGold");
    };
    Step();
    Step();
    EXPECT_EQ(home.Names(), (Lines{"InitGoldAndPet"}));
    Step();
    EXPECT_EQ(home.Names(), (Lines{"InitGoldAndPet", "RefreshGold"}));
}

struct AnswerCase {
    const char* label;
    // With no amount, the answer leaves out the "value" key instead of sending null or 0.
    std::optional<long long> amount;
    bool asText;
    const char* expectedAnswer;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.label;
}

class StandInHostAnswers : public StandInHostTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(StandInHostAnswers, GoldAsConfigured) {
    host.gold = GetParam().amount;
    host.amountsAsText = GetParam().asText;
    Ask("GetGold");
    Step();
    EXPECT_TRUE(
        log.Contains(std::string("【veldt】====== 接收到App数据 jsonStr = ") + GetParam().expectedAnswer));
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StandInHostAnswers,
                         testing::Values(AnswerCase{"Number", 7, false, R"({"cmd":"GetGold","value":7})"},
                                         AnswerCase{"Text", 7, true, R"({"cmd":"GetGold","value":"7"})"},
                                         AnswerCase{"Negative", -3, false, R"({"cmd":"GetGold","value":-3})"},
                                         AnswerCase{"Unset", std::nullopt, false, R"({"cmd":"GetGold"})"}),
                         [](const auto& tested) { return std::string(tested.param.label); });

// The daily allowance: the first "GetGold" of a calendar day (each start
// asks once) reports it, later ones that day report 0.
struct AllowanceCase {
    const char* label;
    std::optional<std::string> dayOnFile;  // the file before, none: no file
    int starts;                            // "GetGold" asks
    std::vector<std::string> answers;      // the "value" of each answer
    std::string dayOnFileAfter;
};
void PrintTo(const AllowanceCase& c, std::ostream* os) {
    *os << c.label;
}

class StandInHostAllowance : public StandInHostTest, public testing::WithParamInterface<AllowanceCase> {
protected:
    void TearDown() override {
        // The frozen clock is set for the whole process, so it is released here to keep later
        // tests on real time.
        WallClock::UseSystem();
        StandInHostTest::TearDown();
    }
    test::TempFolder storage;
};

TEST_P(StandInHostAllowance, OncePerDay) {
    const AllowanceCase& c = GetParam();
    // Noon UTC: 2025-03-01 in every time zone from UTC-11 to UTC+11.
    WallClock::Freeze(std::chrono::system_clock::from_time_t(1740830400));
    host.dailyAllowance = 50;
    host.allowanceFile = storage.Path() / StandInHost::kAllowanceFileName;
    // Without a day on file nothing is written, so the host has to cope with a missing file.
    if (c.dayOnFile) storage.Write(StandInHost::kAllowanceFileName, *c.dayOnFile);
    // Lets "GetDeviceInfo" go out first; its answer arrives during the loop and the filter on
    // "RefreshGold" below leaves it out.
    Step();
    for (int i = 0; i < c.starts; ++i) {
        Ask("GetGold");
        Step();
    }
    std::vector<std::string> answers;
    for (const Message& m : home.messages) {
        // A message without an amount is kept as "(none)", so it shows up as a mismatch instead of
        // an empty string.
        if (m.name == "RefreshGold") answers.push_back(m.arg0.value_or("(none)"));
    }
    EXPECT_EQ(answers, c.answers);
    std::ifstream in(host.allowanceFile, std::ios::binary);
    const std::string onFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onFile, c.dayOnFileAfter);
}

// In "SecondStartThatDay" the first ask finds no file, reports 50 and leaves 2025-03-01 on file;
// the second finds that same day and reports 0. Bytes that are no date count as not yet paid and
// are replaced by the day.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandInHostAllowance,
    testing::Values(AllowanceCase{"FirstStartOfTheDay", std::nullopt, 1, {"50"}, "2025-03-01\n"},
                    AllowanceCase{"SecondStartThatDay", std::nullopt, 2, {"50", "0"}, "2025-03-01\n"},
                    AllowanceCase{"ANewDay", "2025-02-28\n", 1, {"50"}, "2025-03-01\n"},
                    AllowanceCase{"AlreadyPaidToday", "2025-03-01\n", 2, {"0", "0"}, "2025-03-01\n"},
                    AllowanceCase{"AnUnreadableDayIsNoAllowanceYet", "\xff\xfe", 1, {"50"}, "2025-03-01\n"}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST_F(StandInHostTest, ADeviceInfoAnswerWithoutASerialLeavesDefault) {
    host.serial.reset();
    Step();
    Step();
    EXPECT_EQ(serials, (Lines{"default"}));
}

TEST_F(StandInHostTest, AppWindowClosesTheGameOnTheNextFrame) {
    int closes = 0;
    host.onClose = [&] {
        // The flag is already set when the callback runs, so a handler can rely on it.
        EXPECT_TRUE(host.closeRequested);
        ++closes;
    };
    Ask("appWindow");
    EXPECT_FALSE(host.closeRequested);
    Step();
    EXPECT_TRUE(host.closeRequested);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(home.Names(), (Lines{}));  // the bridge's own "GetDeviceInfo" is answered a frame later
}

TEST_F(StandInHostTest, EveryCommandIsRecordedAsSent) {
    Ask("GetGold");
    Ask("SomethingElse");
    // An object without "cmd" is still recorded, and ReceivedCommands lists it as an empty string
    // to keep the positions aligned.
    bridge.SendMsgToApp({});
    EXPECT_EQ(host.received,
              (Lines{"{\n  \"cmd\": \"GetGold\"\n}", "{\n  \"cmd\": \"SomethingElse\"\n}", "{}"}));
    EXPECT_EQ(host.ReceivedCommands(), (Lines{"GetGold", "SomethingElse", ""}));
    Step();
    EXPECT_EQ(home.Names(), (Lines{"RefreshGold"}));
}

TEST_F(StandInHostTest, ASilentHostRecordsButAnswersNothing) {
    host.answering = false;
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(host.ReceivedCommands(), (Lines{"GetDeviceInfo"}));
    EXPECT_TRUE(home.messages.empty());
}

TEST_F(StandInHostTest, PostedCommandsGoOutOnTheNextFrameInOrder) {
    host.answering = false;
    host.Post(R"({"cmd":"GetLastGold","value":5})");
    // Placed between two good commands to show that text which fails to parse is logged and does
    // not hold up the one behind it.
    host.Post("not json");
    host.Post(R"({"cmd":"GetGold","value":"9"})");
    EXPECT_TRUE(home.messages.empty());
    Step();
    // The number 5 and the text "9" both reach the mailbox as strings.
    EXPECT_EQ(home.messages,
              (std::vector<Message>{Named("RefreshMosquito", "5"), Named("RefreshGold", "9")}));
    EXPECT_TRUE(log.HasError());  // the text that is not JSON
}

TEST_F(StandInHostTest, AFailingAnswerDoesNotStopTheNextOne) {
    home.onMessage = [](const Message& msg) {
        // The exception leaves the inbox and passes back to the host, which logs it and goes on to
        // the next answer in the same frame.
        if (msg.name == "RefreshGold") throw std::runtime_error("bad coins");
    };
    Ask("GetGold");
    Ask("GetLastGold");
    Step();
    EXPECT_EQ(home.Names(), (Lines{"RefreshGold", "RefreshMosquito"}));
    EXPECT_TRUE(log.Contains("StandInHost answer failed: bad coins"));
}

TEST_F(StandInHostTest, AFailingHostEndsEachSendInTheFailureLine) {
    host.failWith = "host is busy";
    Step();
    EXPECT_TRUE(log.Contains("【veldt】发送数据给安卓失败 err = host is busy"));
    // A failed send is neither recorded nor answered, so the second Step delivers nothing.
    EXPECT_TRUE(host.received.empty());
    Step();
    EXPECT_TRUE(home.messages.empty());
}

TEST_F(StandInHostTest, AnswersWithoutABridgeAreDropped) {
    Ask("GetGold");
    bridge.Owner().Destroy();
    Step();  // the bridge goes at the end of this frame, after the answer
    EXPECT_EQ(home.Names(), (Lines{"RefreshGold"}));
    host.Send(R"({"cmd":"GetGold"})", {});  // no bridge left to send it
    Step();
    EXPECT_EQ(home.Names(), (Lines{"RefreshGold"}));
    // The answer was taken off the queue and dropped, not kept for a later bridge.
    EXPECT_EQ(host.Pending(), 0u);
}

// The host may outlive its World: it forgets the World when it ends, drops
// what was still to go out, and keeps recording commands. (Under the address
// checker, a host still using the ended World fails here.)
TEST(StandInHostLifetime, OutlivesItsWorld) {
    auto world = std::make_unique<World>();
    StandInHost host(*world);
    host.Send(R"({"cmd":"GetGold"})", {});
    EXPECT_EQ(host.Pending(), 1u);
    world.reset();
    EXPECT_EQ(host.Pending(), 0u);
    host.Send(R"({"cmd":"GetGold"})", {});
    host.Post(R"({"cmd":"GetGold","value":1})");
    // Only the two Send calls count as received; the posted command is dropped because no frame is
    // left to carry it.
    EXPECT_EQ(host.received.size(), 2u);
    EXPECT_EQ(host.Pending(), 0u);
}

}  // namespace
}  // namespace fp
