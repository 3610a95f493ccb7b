#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/GameRun.hpp"
#include "game/GameManager.hpp"
#include "host/AppProxyManager.hpp"
#include "host/HostLink.hpp"
#include "host/StandInHost.hpp"
#include "tests/app/RunFixture.hpp"

namespace fp {
namespace {

using namespace std::chrono_literals;
using GameRunTest = test::RunFixture;

TEST_F(GameRunTest, DeliveredTextsReachTheBridgeAtTheNextFrameInOrder) {
    auto o = Options();
    o.serial.reset();
    o.gold.reset();
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    // These frames let the start-up question about the serial be asked and answered, so that its
    // answer cannot mix with the texts sent below.
    run.StepFrames(3);
    // Texts from another thread wait for the frame.
    std::thread sender([&] {
        for (int i = 0; i < 50; ++i)
            run.Deliver(R"({"cmd":"GetDeviceInfo","sn":"s)" + std::to_string(i) + "\"}");
    });
    // After the join all 50 texts are waiting, so the single Step below has to take them all.
    // Ending on "s49" shows that the last one sent was also applied last.
    sender.join();
    ASSERT_TRUE(GameManager::Instance());
    EXPECT_EQ(GameManager::Instance()->sn, "default");  // the host's answer without a serial
    run.Step();
    EXPECT_EQ(GameManager::Instance()->sn, "s49");
    EXPECT_EQ(AppProxyManager::Instance()->sn, "s49");
}

TEST_F(GameRunTest, EveryCommandIsObservedBeforeTheHostAnswersIt) {
    std::vector<std::string> seen;
    auto o = Options();
    // Runs for each command before the host handles it, which is why the serial is still empty
    // inside it.
    o.onHostCommand = [&](const std::string& text) {
        seen.push_back(text);
        // The stand-in host has not recorded it yet.
        EXPECT_EQ(GameManager::Instance()->sn, std::nullopt);
    };
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    run.StepFrames(3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "{\n  \"cmd\": \"GetDeviceInfo\"\n}");
    // The host's record equals what the observer saw: the same text, once.
    EXPECT_EQ(run.Host().received, seen);
    EXPECT_EQ(GameManager::Instance()->sn, "456");
}

// A host of its own (as a library entry would install) takes the commands.
class RecordingHost final : public HostLink {
public:
    std::vector<std::string> texts;
    // Keeps the text and sends no answer, so the serial stays empty until the test delivers one
    // itself.
    void Send(const std::string& json, const Trace&) override { texts.push_back(json); }
};

TEST_F(GameRunTest, AnotherHostLinkTakesTheCommandsInsteadOfTheStandIn) {
    RecordingHost host;
    auto o = Options();
    // The options hold a plain pointer; the run does not own this host.
    o.hostLink = &host;
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    run.StepFrames(3);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_TRUE(run.Host().received.empty());
    EXPECT_EQ(GameManager::Instance()->sn, std::nullopt);  // nobody answered
    run.Deliver(R"({"cmd":"GetDeviceInfo","sn":"jni"})");
    run.Step();
    EXPECT_EQ(GameManager::Instance()->sn, "jni");
}

TEST_F(GameRunTest, FrozenClockMovesWithTheFramesAndWhenMoved) {
    const auto o = Options();
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(WallClock::Now(), *o.clockStart);
    run.StepFrames(60);
    // Sixty frames make one second here. Steps of 1/60 s have no exact value in clock ticks, hence
    // the tolerance of a microsecond.
    EXPECT_LT(std::chrono::abs(WallClock::Now() - (*o.clockStart + 1s)), 1us);
    // The move adds to the time the frames have already made and shows at once, without another
    // frame: start + 1 s + 70 h.
    run.MoveClock(std::chrono::hours(70));
    EXPECT_LT(std::chrono::abs(WallClock::Now() - (*o.clockStart + 1s + 70h)), 1us);
}

TEST_F(GameRunTest, StopUninstallsTheHostAndDropsLaterTexts) {
    GameRun run(Options());
    ASSERT_TRUE(run.Start());
    run.Step();
    EXPECT_NE(HostLink::Active(), nullptr);
    run.Stop();
    EXPECT_FALSE(run.Started());
    EXPECT_EQ(HostLink::Active(), nullptr);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // No run is there to take this text; it must neither fail nor turn up in the run started
    // below.
    run.Deliver(R"({"cmd":"GetDeviceInfo","sn":"late"})");
    run.Stop();  // idempotent
    // A new run on the same storage starts afresh.
    GameRun again(Options());
    ASSERT_TRUE(again.Start());
    again.StepFrames(3);
    EXPECT_EQ(GameManager::Instance()->sn, "456");
}

TEST_F(GameRunTest, MissingSceneDoesNotStart) {
    auto o = Options();
    o.scene = "scenes/none";
    GameRun run(o);
    EXPECT_FALSE(run.Start());
    EXPECT_FALSE(run.Started());
    // A failed start must not leave a host installed for whatever runs next.
    EXPECT_EQ(HostLink::Active(), nullptr);
    run.Step();  // harmless
}

TEST_F(GameRunTest, PlayerFileLiesInTheStorageFolder) {
    GameRun run(Options());
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.PlayerFile(), storage.Path() / "data.sqlite");
}

TEST_F(GameRunTest, AppWindowEndsTheRun) {
    GameRun run(Options());
    ASSERT_TRUE(run.Start());
    run.Step();
    AppProxyManager::Instance()->SendMsgToApp({{"cmd", "appWindow"}});
    // StepFrames returns the number of frames it ran: the request to close ends it after 1 of the
    // 10.
    EXPECT_EQ(run.StepFrames(10), 1u);
    EXPECT_TRUE(run.CloseRequested());
}

}  // namespace
}  // namespace fp
