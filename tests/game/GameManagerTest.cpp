// The game manager: growth by experience with level-ups, mood gains, the
// periodic check, the pet's creation and the virtual-screen conversion.
#include <gtest/gtest.h>

#include "data/DateTimeUtilities.hpp"
#include "host/AppProxyManager.hpp"
#include "tests/game/RulesFixture.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

using Messages = std::vector<std::string>;

// Drives the game manager through its public calls and checks the result in up to three places:
// the record in memory, the row read back from the data store, and the list of messages sent.
// StartGame comes before the pet is adopted or anything is asked of the manager. Time passes only
// when a test advances the wall clock, and a frame only when it steps the world, so the dates and
// the periodic check can be tested without waiting. The screen conversion tests need a camera but
// no pet.
class GameManagerTest : public test::RulesFixture {};

// The expected message list is compared whole, so an extra, missing or reordered message fails.
// "Pet:LevelUp" is in every row, even where the level stays the same: the message follows each
// gain, not each new level.
struct GainCase {
    const char* name;
    int level, exp, mood, totalExp;  // the pet before
    int gainExp, gainMood;           // AddExpAndMood's arguments
    // wantTotalExp grows by the starting level's feed_exp, not by gainExp. In "OneLevel" 8 + 5 =
    // 13 covers the need of 10 and leaves 3, while the total goes from 0 to 2.
    int wantLevel, wantExp, wantMood, wantTotalExp;
    Messages wantMessages;  // in order, "<mailbox>:<name>"
};

class Gain : public test::RulesFixture, public testing::WithParamInterface<GainCase> {};

// Mood gains are capped at 3 and negative ones ignored: 2 + 5 gives 3, 2 - 3 stays 2.
// "HomePanel:UpdateUI" appears for the step from level 4 to 5 and for a mood gain, ahead of
// "Pet:LevelUp".
TEST_P(Gain, AppliesTheGainSavesAndTellsThePet) {
    const GainCase& c = GetParam();
    GameManager& gm = StartGame();
    AdoptPet(c.level, c.exp, c.mood, 1, c.totalExp);
    // The return value is the level after the gain, also when no level was won.
    EXPECT_EQ(gm.AddExpAndMood(c.gainExp, c.gainMood), c.wantLevel);
    const OwnedPetModel& p = *gm.ownedPetModel;
    EXPECT_EQ(p.level, c.wantLevel);
    EXPECT_EQ(p.exp, c.wantExp);
    EXPECT_EQ(p.mood, c.wantMood);
    EXPECT_EQ(p.totalExp, c.wantTotalExp);
    EXPECT_EQ(messages, c.wantMessages);
    const auto stored = StoredPet();
    // Asserted, because the lines below dereference the optional.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->level, c.wantLevel);
    EXPECT_EQ(stored->exp, c.wantExp);
    EXPECT_EQ(stored->mood, c.wantMood);
    EXPECT_EQ(stored->totalExp, c.wantTotalExp);
    // The feeding date is written on each path, including those where experience stays untouched:
    // the last level and a missing starting row.
    EXPECT_EQ(stored->feedDatetime, DateTimeUtilities::Now());
}

// Levels: 1 needs 10 (feed_exp 2), 2 needs 20 (3), 3 needs 30, 4 needs 40,
// 5 needs 50 (6), 6 is the last.
INSTANTIATE_TEST_SUITE_P(
    Levels, Gain,
    testing::Values(
        GainCase{"OneLevel", 1, 8, 3, 0, 5, 0, 2, 3, 3, 2, {"Pet:LevelUp"}},
        GainCase{"NoLevel", 1, 2, 3, 0, 5, 0, 1, 7, 3, 2, {"Pet:LevelUp"}},
        GainCase{"ExactlyTheNeed", 1, 5, 3, 0, 5, 0, 2, 0, 3, 2, {"Pet:LevelUp"}},
        // 0 + 35: 10 to leave 1, 20 to leave 2, 5 left in 3; totalExp grows once.
        GainCase{"TwoLevels", 1, 0, 3, 4, 35, 0, 3, 5, 3, 6, {"Pet:LevelUp"}},
        GainCase{"FourToFive", 4, 39, 3, 0, 1, 0, 5, 0, 3, 5, {"HomePanel:UpdateUI", "Pet:LevelUp"}},
        // Reaching the last level drops the surplus.
        GainCase{"LastLevelDropsSurplus", 5, 49, 3, 0, 100, 0, 6, 0, 3, 6, {"Pet:LevelUp"}},
        GainCase{"AtLastLevelOnlyDates", 6, 0, 1, 9, 40, 0, 6, 0, 1, 9, {"Pet:LevelUp"}},
        GainCase{"MoodCapsAtThree", 5, 0, 2, 0, 1, 5, 5, 1, 3, 6, {"HomePanel:UpdateUI", "Pet:LevelUp"}},
        GainCase{"FeedingLeavesMood", 5, 0, 1, 0, 6, 0, 5, 6, 1, 6, {"Pet:LevelUp"}},
        GainCase{"NegativeMoodChangesNothing", 5, 0, 2, 0, 1, -3, 5, 1, 2, 6, {"Pet:LevelUp"}},
        // A missing starting row leaves experience alone; a missing reached
        // row holds the pet there with the surplus dropped.
        GainCase{"StartingRowMissing", 9, 4, 3, 7, 50, 0, 9, 4, 3, 7, {"Pet:LevelUp"}},
        GainCase{"ReachedRowMissing", 8, 5, 3, 0, 30, 0, 9, 0, 3, 9, {"Pet:LevelUp"}}),
    [](const testing::TestParamInfo<GainCase>& i) { return std::string(i.param.name); });

TEST_F(GameManagerTest, MissingLevelRowIsReportedAtErrorLevel) {
    LogCapture log;
    GameManager& gm = StartGame();
    // 5 + 30 = 35 pays the 10 that level 8 needs, so the pet reaches 9, whose row does not exist.
    // The error names the level reached, not the one it came from.
    AdoptPet(8, 5, 3);
    gm.AddExpAndMood(30, 0);
    const auto lines = log.Lines();
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [](const LogLine& l) { return l.text == "levelModel = null @ lv9"; });
    // Stops the test here when the line is absent, since the next check dereferences the iterator.
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(it->level, LogLevel::Error);
}

TEST_F(GameManagerTest, MoodGainSetsTheMoodDateAndFeedingAFrogDoesNot) {
    GameManager& gm = StartGame();
    // At level 6, the last, experience no longer changes, which leaves the two dates as the only
    // effect to watch.
    AdoptPet(6, 0, 1);
    const DateTime before = gm.ownedPetModel->moodDatetime;
    // Without this step the current time could equal the earlier dates and the checks would prove
    // nothing.
    WallClock::Advance(std::chrono::minutes(10));
    gm.AddExpAndMood(5, 0);
    EXPECT_EQ(gm.ownedPetModel->moodDatetime, before);
    EXPECT_EQ(gm.ownedPetModel->feedDatetime, DateTimeUtilities::Now());
    gm.AddExpAndMood(0, 1);
    EXPECT_EQ(gm.ownedPetModel->moodDatetime, DateTimeUtilities::Now());
}

// The counterpart of the test above: at level 2 a gain with no mood in it still moves the mood
// date, whereas at level 6 it does not.
TEST_F(GameManagerTest, TadpoleGainRestartsTheMoodClock) {
    GameManager& gm = StartGame();
    AdoptPet(2, 0, 3);
    WallClock::Advance(std::chrono::hours(30));
    gm.AddExpAndMood(1, 0);
    EXPECT_EQ(gm.ownedPetModel->moodDatetime, DateTimeUtilities::Now());
}

// Fixes the order inside AddExpAndMood: change the record, send "UpdateUI", then save. A handler
// that reads the data store during the message still sees the old level, so it must use the record
// in memory.
TEST_F(GameManagerTest, UpdateUiArrivesBeforeTheSaveWithTheChangedRecordInMemory) {
    GameManager& gm = StartGame();
    AdoptPet(4, 39, 3);
    int memoryLevel = 0;
    int storedLevel = 0;
    // Runs inside the AddExpAndMood call, as messages are delivered at once. The levels start at
    // 0, so a hook that never ran would fail the checks too.
    notes[1]->hook = [&](const Message& msg) {
        if (msg.name != "UpdateUI") return;
        memoryLevel = GameManager::Instance()->ownedPetModel->level;
        storedLevel = StoredPet()->level;
    };
    gm.AddExpAndMood(1, 0);
    EXPECT_EQ(memoryLevel, 5);
    EXPECT_EQ(storedLevel, 4);
    EXPECT_EQ(StoredPet()->level, 5);
}

TEST_F(GameManagerTest, GainWithoutAPetFails) {
    GameManager& gm = StartGame();
    // A gain without a record is a caller's error and throws; it is not silently dropped.
    EXPECT_THROW(gm.AddExpAndMood(1, 0), std::logic_error);
}

// The interval is measured on the wall clock, not on frame time: the frames here add up to less
// than a tenth of a second. The manager looks at the clock only during a step, hence one after
// each advance.
TEST_F(GameManagerTest, CheckComesOnlyAfterMoreThanFiveMinutes) {
    StartGame();
    world.Step(1 / 60.0f);  // first frame: the check clock starts
    WallClock::Advance(std::chrono::minutes(4) + std::chrono::seconds(59));
    world.Step(1 / 60.0f);
    EXPECT_TRUE(messages.empty());
    WallClock::Advance(std::chrono::seconds(1));  // exactly five minutes: not more
    world.Step(1 / 60.0f);
    EXPECT_TRUE(messages.empty());
    WallClock::Advance(std::chrono::milliseconds(20));
    world.Step(1 / 60.0f);
    EXPECT_EQ(messages, (Messages{"Pet:Check"}));
    // If the check had not restarted the clock, more than nine minutes would have gone by and a
    // second message would appear.
    WallClock::Advance(std::chrono::minutes(4));
    world.Step(1 / 60.0f);
    EXPECT_EQ(messages.size(), 1u);  // the clock started again at the check
}

TEST_F(GameManagerTest, CreationLogsAndASecondManagerRemovesItself) {
    LogCapture log;
    GameManager& first = StartGame();
    SceneObject& second = world.CreateObject("GameManager2");
    second.AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_TRUE(second.IsDestroying());
    // The second manager logs its creation before it withdraws, so both are counted.
    EXPECT_EQ(log.Count("GameManager Awake"), 2u);
    world.UnloadScene();  // the manager is kept across a scene change
    world.Step(1 / 60.0f);
    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_FALSE(first.Owner().IsDestroying());
}

TEST_F(GameManagerTest, SerialReachesTheDataStore) {
    GameManager& gm = StartGame();
    gm.sn = "x' OR '1'='1";
    // Assigning sn is enough for the data store to see it, with no further call. The quotes must
    // come back unchanged.
    EXPECT_EQ(DatabaseManager::CurrentSerial(), "x' OR '1'='1");
    gm.sn.reset();
    EXPECT_FALSE(DatabaseManager::CurrentSerial().has_value());
}

TEST_F(GameManagerTest, TheBridgeWritesTheHostsSerialIntoTheGameManager) {
    LogCapture log;
    GameManager& gm = StartGame();
    // Clears the serial that StartGame set, so that "default" can only have come from the bridge.
    gm.sn.reset();
    AppProxyManager& bridge = world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo"})");
    EXPECT_EQ(gm.sn, "default");
    EXPECT_TRUE(log.Contains("GetDeviceInfo sn=|default|"));
    bridge.AppMsg(R"({"cmd":"GetDeviceInfo", "sn":"456"})");
    EXPECT_EQ(gm.sn, "456");
    // Each of the two calls asks the home panel to load again, with or without a serial in the
    // command.
    EXPECT_EQ(messages, (Messages{"HomePanel:InitGoldAndPet", "HomePanel:InitGoldAndPet"}));
}

TEST_F(GameManagerTest, LoadPetCreatesTheFrogFromItsTemplate) {
    LogCapture log;
    GameManager& gm = StartGame();
    gm.LoadPet();
    EXPECT_TRUE(log.Contains("生成宠物"));
    // The log line comes before the template is looked up, so it does not prove that a pet was
    // made. The template is read at each call, which is why the second LoadPet succeeds once the
    // file exists.
    EXPECT_EQ(world.Find("Frog"), nullptr);  // no template yet: nothing made
    package.Write("assets/Pet/Frog.json", R"({ "name": "Frog" })");
    gm.LoadPet();
    EXPECT_NE(world.Find("Frog"), nullptr);
}

TEST_F(GameManagerTest, RefreshDataFollowsTheSerial) {
    GameManager& gm = StartGame();
    AdoptPet(3, 0, 3);
    gm.sn = "someone else";
    // Changing sn alone does not reload the record. For a serial with no saved pet, RefreshData
    // must empty it; otherwise the previous owner's pet would stay current.
    gm.RefreshData();
    EXPECT_FALSE(gm.ownedPetModel.has_value());
    gm.sn = "u1";
    gm.RefreshData();
    ASSERT_TRUE(gm.ownedPetModel.has_value());
    EXPECT_EQ(gm.ownedPetModel->level, 3);
}

TEST_F(GameManagerTest, VirtualScreenCornersMeetTheScreenCorners) {
    // The test camera shows 10 world units of height around the origin on a
    // 1080 x 1920 screen: the virtual screen is the screen.
    GameManager& gm = StartGame();
    const Vector3 bottomLeft = gm.VirualScreenToWorld({0, 0});
    const Vector3 topRight = gm.VirualScreenToWorld({1080, 1920});
    // Half the height is 5 world units, and half the width 5 x 1080 / 1920 = 2.8125.
    EXPECT_NEAR(bottomLeft.x, -2.8125f, 1e-4f);
    EXPECT_NEAR(bottomLeft.y, -5.0f, 1e-4f);
    EXPECT_NEAR(topRight.x, 2.8125f, 1e-4f);
    EXPECT_NEAR(topRight.y, 5.0f, 1e-4f);
    EXPECT_EQ(bottomLeft.z, 0.0f);
    // A distance is scaled without the shift to the corner, so zero stays zero, while the point
    // (0, 0) above maps to the bottom left. 1920 units over a height of 10 make 192 units per
    // world unit.
    EXPECT_EQ(gm.VirualScreenDistanceToWorld({0, 0}), (Vector3{0, 0, 0}));
    const Vector3 d = gm.VirualScreenDistanceToWorld({192, 192});
    EXPECT_NEAR(d.x, 1.0f, 1e-4f);
    EXPECT_NEAR(d.y, 1.0f, 1e-4f);
}

TEST_F(GameManagerTest, VirtualUnitsScaleWithTheScreenHeight) {
    // A taller screen: 1920 virtual units still span its whole height.
    Screen::SetSize(1080, 2340);
    GameManager& gm = StartGame();
    // One virtual unit is now 2340 / 1920 = 1.21875 pixels. Taking units for pixels would put this
    // point below the top edge.
    const Vector3 top = gm.VirualScreenToWorld({0, 1920});
    EXPECT_NEAR(top.y, 5.0f, 1e-4f);
}

TEST_F(GameManagerTest, WithoutACameraTheConversionGivesTheOrigin) {
    GameManager& gm = StartGame();
    camera->Owner().Destroy();
    // The destroyed camera is gone only after a step. With it, (500, 500) would map to about
    // (-0.21, -2.40), so a zero result cannot be a coincidence.
    world.Step(1 / 60.0f);
    EXPECT_EQ(gm.VirualScreenToWorld({500, 500}), (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace fp
