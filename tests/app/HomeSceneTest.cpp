// The packaged home scene as the game starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameRun.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/UiRoot.hpp"
#include "engine/ui/UiScaler.hpp"
#include "host/StandInHost.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

// Each test gets a new fixture and so an empty storage folder. Serial, seed and clock are fixed,
// which keeps the start the same on any machine and day.
class HomeScene : public testing::Test {
protected:
    GameRun::Options Options() const {
        GameRun::Options o;
        o.storage = storage.Path();
        o.serial = "456";
        o.seed = 1;
        o.clockStart = std::chrono::system_clock::from_time_t(1740819600);
        return o;
    }
    test::TempFolder storage;
};

TEST_F(HomeScene, BusAndGameManagerComeFirst) {
    GameRun run(Options());
    ASSERT_TRUE(run.Start());
    // Roots come in scene order; the size check below guards the three index accesses.
    const auto roots = run.GetWorld().Roots();
    ASSERT_GE(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name, "Mediator");
    EXPECT_EQ(roots[1]->name, "GameManager");
    EXPECT_EQ(roots[2]->name, "AppProxyManager");
}

TEST_F(HomeScene, InterfaceRootScalesByHeightFromThePortraitReference) {
    GameRun run(Options());
    ASSERT_TRUE(run.Start());
    // Looked up by tag, so the object may be renamed but must keep its tag.
    SceneObject* canvas = run.GetWorld().FindWithTag("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<UiRoot>(), nullptr);
    const UiScaler* scaler = canvas->GetComponent<UiScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->scaleMode, ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution, (Vector2{1080, 1920}));
    // Compared exactly, as a value between 0 and 1 would no longer follow one side of the screen
    // alone.
    EXPECT_EQ(scaler->match, 1.0f);
}

// The host is asked for the serial before the coins, so that the coins land
// on the right serial.
TEST_F(HomeScene, SerialIsAskedForBeforeTheCoins) {
    GameRun run(Options());
    ASSERT_TRUE(run.Start());
    // The commands go out during the first frames, not within Start, so the record is read after
    // three of them.
    run.StepFrames(3);
    const auto cmds = run.Host().ReceivedCommands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.front(), "GetDeviceInfo");
    const auto gold = std::find(cmds.begin(), cmds.end(), "GetGold");
    // The coins need not have been asked for yet, and then only the serial's place is checked. If
    // they were, GetLastGold must follow directly; the end check keeps the next line from reading
    // past the list.
    if (gold != cmds.end()) {
        ASSERT_NE(std::next(gold), cmds.end());
        EXPECT_EQ(*std::next(gold), "GetLastGold");
    }
}

}  // namespace
}  // namespace fp
