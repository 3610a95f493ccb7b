// The home panel: start-up for a user (coins, the pet at home, away or
// lost, the mood lowered by calendar days), the coin balance, feeding,
// adopting and fetching back, the sound toggle, the quit, the screen's
// button states, the arrival of insects, a second user's start-up, and the
// debug console's opening gesture.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Query.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Random.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "pet/AlertPresenter.hpp"
#include "pet/MosquitoController.hpp"
#include "tests/ui/HomeScene.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

using Strings = std::vector<std::string>;

// Adds to the home scene fixture the readings these tests compare: rows read from the database,
// the mixer's volume, the icon paths, and the scene roots a call makes. Most expectations come in
// pairs, one for the screen or the in-memory model and one for the file, because the panel must
// keep both in step.
class HomePanelTest : public test::HomeScene {
protected:
    // A pet of "u1" with the mood clock set to a calendar day offset.
    OwnedPetModel SaveFrog(int level, int mood, double minutesAgo, int moodDaysAgo) {
        OwnedPetModel pet = SavePet("u1", level, mood, minutesAgo);
        // Date() drops the time of day, so the mood clock lands on 00:30 of the chosen day however
        // late the test runs. With moodDaysAgo 2 that is half past midnight two calendar days
        // back; a negative value puts it in the future, as after a clock was set back.
        pet.moodDatetime = DateTimeUtilities::Now().Date().AddDays(-moodDaysAgo).AddMinutes(30);
        DatabaseManager::Instance().InsertModel(pet, true);
        return pet;
    }
    // Reads the table by serial and bypasses gm->ownedPetModel, so a change made only in memory
    // does not show here. The result is empty once the row is deleted, which is how the tests tell
    // a lost or freed pet.
    std::optional<OwnedPetModel> StoredPetOf(const std::string& sn) {
        return Query<OwnedPetModel>(DatabaseManager::Instance().DataConnection()).Where("sn", sn).First();
    }
    std::optional<OwnedGoldModel> StoredGold() {
        return DatabaseManager::Instance().QueryModel<OwnedGoldModel>();
    }
    float MainVolume() { return *services.Audio().GetMixer().GetFloat(Mixer::kMainVolume); }
    // An image without a picture gives an empty string, so a missing icon fails the comparison
    // instead of dereferencing null.
    std::string MusicIcon() {
        const auto& picture = HomeObject("MusicButton")->GetComponent<Image>()->picture;
        return picture ? picture->Path() : "";
    }
    // Tests for existence under the canvas, not for the active flag: an object that is present but
    // switched off still counts as shown.
    bool HubShown(const std::string& name) { return Find("Canvas/" + name) != nullptr; }
    // Takes every recorded sound, including those played while the main volume is at -80 dB.
    // Heard() in the fixture leaves the silenced ones out, so use this one where a muted click
    // matters.
    Strings Played() {
        Strings paths;
        for (const PlayedSound& p : services.Audio().Recorder().Played()) paths.push_back(p.path);
        return paths;
    }
    // Roots the call adds to the scene; the insects it made are remembered.
    template <class F>
    int NewRoots(F&& call) {
        // The snapshot is compared by pointer right after the call, with no frame run here, so the
        // count covers what the call itself makes before it returns. Every new root goes into the
        // insects list, so a call that also makes other roots would spoil LiveInsects().
        const std::vector<SceneObject*> before = world.Roots();
        call();
        int added = 0;
        for (SceneObject* root : world.Roots()) {
            if (std::find(before.begin(), before.end(), root) != before.end()) continue;
            ++added;
            insects.emplace_back(root);
        }
        return added;
    }
    int LiveInsects() {
        int n = 0;
        // A destroyed object can stay in memory until a later frame, with its Ref still set.
        // Counting one that is being destroyed as gone lets a test check the removal before it
        // runs the next frame.
        for (const Ref<SceneObject>& insect : insects) n += insect && !insect->IsDestroying() ? 1 : 0;
        return n;
    }
    std::vector<Ref<SceneObject>> insects;
};

TEST_F(HomePanelTest, FirstFrameRegistersAndAsksForBothCoinAmounts) {
    // The capture has to exist before OpenHome, since the line looked for is written during the
    // panel's first frame.
    LogCapture log;
    OpenHome();
    EXPECT_TRUE(log.Contains("HomePanelController Start"));
    EXPECT_EQ(Mediator::Instance()->CountRegistered(MessageMailbox::HomePanel),
              2u);  // the notes and the panel
    EXPECT_EQ(HostCommands(), (Strings{"GetDeviceInfo", "GetGold", "GetLastGold"}));  // the bridge was first
}

// --- Start-up by the time since the last feeding ---------------------------

struct AbsenceCase {
    const char* name;
    // Time since the last feeding. It is a double so that a case can sit half a minute past a
    // limit.
    double minutes;
    enum { Home, Away, Lost } outcome;
};

class Absence : public HomePanelTest, public testing::WithParamInterface<AbsenceCase> {};

// Everything is saved before Login, because the login makes the panel read the pet and decide. The
// outcome is then checked on the scene, in the file and on the buttons, so that the three cannot
// disagree.
TEST_P(Absence, DecidesWhereThePetIs) {
    const AbsenceCase& c = GetParam();
    OpenHome();
    SavePet("u1", 6, 2, c.minutes);
    // One row holding three insects, not three rows. Together with the row of "u2" the table
    // starts with two rows, which is what the size check at the end counts.
    SaveCage("u1", 1, 3);
    SaveCage("u2", 2, 1);
    LogCapture log;
    Login("u1");
    Frame();
    switch (c.outcome) {
        case AbsenceCase::Home:
            EXPECT_EQ(Count("Frog"), 1);
            EXPECT_EQ(Count("Billboard"), 0);
            EXPECT_EQ(StoredPetOf("u1")->status, 1);
            EXPECT_FALSE(Shown("AdoptButton"));
            EXPECT_TRUE(Shown("FeedButton"));
            EXPECT_TRUE(Shown("MoodView"));
            EXPECT_EQ(PriceShown(), "15");
            break;
        case AbsenceCase::Away:
            EXPECT_EQ(Count("Frog"), 0);
            EXPECT_EQ(Count("Billboard"), 1);
            EXPECT_TRUE(log.Contains("告示牌"));
            EXPECT_EQ(StoredPetOf("u1")->status, 2);
            EXPECT_FALSE(Shown("AdoptButton"));
            EXPECT_FALSE(Shown("FeedButton"));
            EXPECT_FALSE(Shown("CageButton"));
            EXPECT_FALSE(Shown("MoodView"));
            break;
        case AbsenceCase::Lost:
            EXPECT_EQ(Count("Frog"), 0);
            EXPECT_FALSE(StoredPetOf("u1"));
            EXPECT_FALSE(gm->ownedPetModel);
            EXPECT_TRUE(log.Contains("没有宠物"));
            EXPECT_TRUE(HubShown("WelcomePanel"));
            EXPECT_TRUE(Shown("AdoptButton"));
            EXPECT_FALSE(Shown("FeedButton"));
            break;
    }
    // Only a lost pet takes the serial's cage with it; other serials keep theirs.
    const auto cage = Query<OwnedItemModel>(DatabaseManager::Instance().DataConnection()).All();
    EXPECT_EQ(cage.size(), c.outcome == AbsenceCase::Lost ? 1u : 2u);
    // The row of "u2" was inserted last, so it is at the back whether or not the row of "u1" was
    // deleted before it.
    EXPECT_EQ(cage.back().sn, "u2");
}

// Both limits are inclusive: at exactly 4200 minutes (70 hours) the pet is still home, at exactly
// 14280 (238 hours) it is still away, and half a minute later it is lost. The 5000 minutes used by
// other tests therefore mean an away pet.
INSTANTIATE_TEST_SUITE_P(Minutes, Absence,
                         testing::Values(AbsenceCase{"Exactly4200IsHome", 4200, AbsenceCase::Home},
                                         AbsenceCase{"Exactly14280IsAway", 14280, AbsenceCase::Away},
                                         AbsenceCase{"JustPast14280IsLost", 14280.5, AbsenceCase::Lost}),
                         [](const testing::TestParamInfo<AbsenceCase>& i) {
                             return std::string(i.param.name);
                         });

struct MoodCase {
    const char* name;
    int level, mood, days;
    int stored;  // the mood in the file after start-up
};

class MoodLowering : public HomePanelTest, public testing::WithParamInterface<MoodCase> {};

// A frog loses one mood point per calendar day. For a pet at home the lowered value reaches the
// file just when it falls below zero, and then as zero: 3 - 5 = -2 is saved as 0, while 3 - 2 = 1
// leaves the stored 3 alone.
TEST_P(MoodLowering, LowersAFrogsMoodByCalendarDaysAndSavesOnlyBelowZero) {
    const MoodCase& c = GetParam();
    OpenHome();
    // Fed an hour ago, so the pet is at home and the away branch, which saves the mood by another
    // rule, stays out of the result.
    SaveFrog(c.level, c.mood, 60, c.days);
    Login("u1");
    EXPECT_EQ(StoredPetOf("u1")->mood, c.stored);
    EXPECT_EQ(gm->ownedPetModel->mood, c.stored);  // read back from the file
}

// The clock set back three days would turn mood 1 into 4 if the day difference were subtracted as
// it is; the stored 1 shows that a negative difference changes nothing. The tadpole row shows that
// level 4 is exempt even after 30 days.
INSTANTIATE_TEST_SUITE_P(Days, MoodLowering,
                         testing::Values(MoodCase{"TwoDaysLeaveTheFile", 6, 3, 2, 3},
                                         MoodCase{"FiveDaysSaveZero", 6, 3, 5, 0},
                                         MoodCase{"ATadpoleIsNeverLowered", 4, 3, 30, 3},
                                         MoodCase{"AClockSetBackNeverRaisesIt", 6, 1, -3, 1}),
                         [](const testing::TestParamInfo<MoodCase>& i) { return std::string(i.param.name); });

TEST_F(HomePanelTest, AnAwayPetIsSavedWithItsLoweredMood) {
    OpenHome();
    // 5000 minutes lie between the two absence limits, so the pet is away. Its row is written for
    // the new status anyway, and the lowered mood goes with it: 3 - 2 = 1, where a pet at home
    // would have kept 3 in the file.
    SaveFrog(6, 3, 5000, 2);
    Login("u1");
    EXPECT_EQ(StoredPetOf("u1")->status, 2);
    EXPECT_EQ(StoredPetOf("u1")->mood, 1);
}

// --- Coins ------------------------------------------------------------------

TEST_F(HomePanelTest, ReportedCoinsAddToTheBalance) {
    OpenHome();
    SaveGold("u1", 10);
    Login("u1");
    // Made after the login, so the "EnableGesture" found below can only come from this report of
    // coins.
    LogCapture log;
    Coins(25);
    EXPECT_EQ(GoldShown(), "35");
    EXPECT_EQ(StoredGold()->num, 35);
    EXPECT_TRUE(log.Contains("EnableGesture"));
    EXPECT_TRUE(world.FindComponent<DebugConsole>()->GestureEnabled());
}

// How the counter lays a balance out: one line, and within its rectangle.
struct CounterFit {
    // Held by value, so the reading taken for the widest balance stays as it was after the label
    // changes to the short one.
    std::string text;
    bool oneLine;
    bool withinItsRectangle;
    float fontSize;
};

CounterFit FitOf(SceneObject& counter) {
    const Label& label = *counter.GetComponent<Label>();
    const Vector2 room = counter.GetComponent<LayoutRect>()->Size();
    // The height of a single digit at the label's present font size serves as the height of one
    // line. A text that wraps is measured taller than that, and the test still works when the
    // label has shrunk its font to fit.
    const float lineHeight = label.PreferredSize("0", room).y;
    return {label.text, label.PreferredSize(label.text, room).y <= lineHeight,
            label.PreferredWidth() <= room.x, label.fontSize};
}

TEST_F(HomePanelTest, TheCoinCounterShowsEveryBalanceOnOneLineWithinItsBar) {
    OpenHome();
    SceneObject* counter = Find("Canvas/HomePanel/Coins/GoldText");
    // Read before the wide balance is shown, so that it is the template's size and not one already
    // reduced to fit ten digits.
    const float ownSize = counter->GetComponent<Label>()->fontSize;
    // Stored as 2147483000; the report of 647 then brings it to 2147483647, the widest positive
    // balance an int can hold, without running into saturation.
    SaveGold("u1", INT_MAX - 647);
    Login("u1");
    Coins(647);
    const CounterFit widest = FitOf(*counter);
    EXPECT_EQ(widest.text, "2147483647");
    EXPECT_TRUE(widest.oneLine);
    EXPECT_TRUE(widest.withinItsRectangle);
    // Spent down to a short balance: the counter's own size again.
    Coins(35LL - INT_MAX);
    // The report before this was 35 - 2147483647, a negative amount, which leaves 35. A counter
    // that shrank its font for ten digits and kept the reduced size would fail the comparison with
    // ownSize.
    const CounterFit shortOne = FitOf(*counter);
    EXPECT_EQ(shortOne.text, "35");
    EXPECT_FLOAT_EQ(shortOne.fontSize, ownSize);
    EXPECT_TRUE(shortOne.oneLine);
}

TEST_F(HomePanelTest, ANewUserStartsWithZeroCoins) {
    OpenHome();
    Login("new");
    EXPECT_EQ(GoldShown(), "0");
    // The row itself must exist: a counter showing "0" would look the same if the start-up had
    // saved nothing.
    ASSERT_TRUE(StoredGold());
    EXPECT_EQ(StoredGold()->num, 0);
    EXPECT_EQ(StoredGold()->sn, "new");
}

// Without a serial there is no record to credit, so the reports have to be held until the login
// and applied to the row found then: 10 + 7 + 5 = 22.
TEST_F(HomePanelTest, CoinsReportedBeforeTheSerialReachTheUsersRecord) {
    OpenHome();
    SaveGold("u1", 10);
    LogCapture log;
    Coins(7);
    Coins(5);
    EXPECT_FALSE(log.Contains("EnableGesture"));
    EXPECT_EQ(Query<OwnedGoldModel>(DatabaseManager::Instance().DataConnection()).Count(),
              1);  // no serial-less row
    Login("u1");
    EXPECT_EQ(StoredGold()->num, 22);
    EXPECT_EQ(GoldShown(), "22");
    // Two lines for two reports: the held amounts are credited one by one, not merged into a
    // single 12.
    EXPECT_EQ(log.Count("EnableGesture"), 2u);
}

struct GoldCase {
    const char* name;
    int balance;
    std::string arg0;
    int want;
    // Tells a refused report from an accepted one by its log line. The balance alone is a weaker
    // sign, since a saturated balance can also stay where it was.
    bool credited;
};

class GoldReport : public HomePanelTest, public testing::WithParamInterface<GoldCase> {};

TEST_P(GoldReport, CreditsSaturatingAndIgnoresWhatIsNotANumber) {
    const GoldCase& c = GetParam();
    OpenHome();
    SaveGold("u1", c.balance);
    Login("u1");
    LogCapture log;
    // The message is built by hand because the amount travels as text, and several cases hold text
    // that is not a whole number.
    Message msg;
    msg.name = "RefreshGold";
    msg.arg0 = c.arg0;
    Mediator::Instance()->Operation(MessageMailbox::HomePanel, msg);
    EXPECT_EQ(StoredGold()->num, c.want);
    EXPECT_EQ(log.Contains("EnableGesture"), c.credited);
}

// Range is checked twice, with different results. The amount must itself fit an int, so
// "2147483648", one past the maximum, is refused whole; the sum is then clamped, so INT_MAX - 5
// plus 100 stops at INT_MAX instead of wrapping to a negative balance.
INSTANTIATE_TEST_SUITE_P(Amounts, GoldReport,
                         testing::Values(GoldCase{"Plain", 10, "25", 35, true},
                                         GoldCase{"Negative", 10, "-4", 6, true},
                                         GoldCase{"SaturatesHigh", INT_MAX - 5, "100", INT_MAX, true},
                                         GoldCase{"SaturatesLow", INT_MIN + 5, "-100", INT_MIN, true},
                                         GoldCase{"NotANumber", 10, "12abc", 10, false},
                                         GoldCase{"Empty", 10, "", 10, false},
                                         GoldCase{"Fraction", 10, "2.5", 10, false},
                                         GoldCase{"PastInt32", 10, "2147483648", 10, false}),
                         [](const testing::TestParamInfo<GoldCase>& i) { return std::string(i.param.name); });

// --- Feeding ----------------------------------------------------------------

TEST_F(HomePanelTest, FeedingWithExactlyThePriceSpendsEverything) {
    OpenHome();
    SaveGold("u1", 10);
    SavePet("u1", 1, 3, 60);
    Login("u1");
    EXPECT_EQ(PriceShown(), "10");
    // Drops what the login sent, so that the list checked at the end holds just the feeding's own
    // messages, written as mailbox and name.
    messages.clear();
    ASSERT_TRUE(TapButton("Canvas/HomePanel/FeedButton"));
    EXPECT_EQ(GoldShown(), "0");
    EXPECT_EQ(StoredGold()->num, 0);
    EXPECT_EQ(StoredPetOf("u1")->exp, 10);
    // An exact comparison: the new feeding time must replace the one from an hour ago, and it
    // starts the absence count again.
    EXPECT_EQ(StoredPetOf("u1")->feedDatetime, DateTimeUtilities::Now());
    EXPECT_EQ(messages, (Strings{"Pet:LevelUp"}));
}

TEST_F(HomePanelTest, FeedingWithTooFewCoinsShowsTheGoldHubAndChangesNothing) {
    OpenHome();
    // One coin short of the level-one price of 10, the nearest balance that must be refused.
    SaveGold("u1", 9);
    const OwnedPetModel pet = SavePet("u1", 1, 3, 60);
    Login("u1");
    ASSERT_TRUE(TapButton("Canvas/HomePanel/FeedButton"));
    Frame();
    ASSERT_TRUE(HubShown("GoldPanel"));
    EXPECT_EQ(Text("Canvas/GoldPanel/Content/Message"), "蛙币不足，明天再来喂养吧！");
    EXPECT_EQ(StoredGold()->num, 9);
    EXPECT_EQ(GoldShown(), "9");
    EXPECT_EQ(StoredPetOf("u1")->exp, 0);
    // The feeding time matters as much as the coins: a refused feeding that moved it would keep an
    // unfed pet at home longer.
    EXPECT_EQ(StoredPetOf("u1")->feedDatetime, pet.feedDatetime);
}

TEST_F(HomePanelTest, AFeedingThatCannotSaveThePetSpendsNoCoins) {
    OpenHome();
    SaveGold("u1", 30);
    SavePet("u1", 1, 3, 60);
    Login("u1");
    // The trigger makes SQLite abort any insert into the pet table from here on. It is added after
    // the login so that the saves made while setting up and starting are not affected.
    DatabaseManager::Instance().DataConnection().exec(
        "create trigger refuse before insert on OwnedPetModel begin select raise(abort, 'injected'); end;");
    LogCapture log;
    ASSERT_TRUE(TapButton("Canvas/HomePanel/FeedButton"));
    EXPECT_EQ(StoredGold()->num, 30);
    EXPECT_EQ(GoldShown(), "30");
    EXPECT_EQ(StoredPetOf("u1")->exp, 0);
    // The model in memory must be unchanged too. If it kept the 10 points the file refused, the
    // next successful save would write experience that was never paid for.
    EXPECT_EQ(gm->ownedPetModel->exp, 0);
    EXPECT_TRUE(log.HasError());
}

// --- Adopting, fetching back, releasing --------------------------------------

TEST_F(HomePanelTest, AdoptingMakesALevelOnePetWithFullMood) {
    OpenHome();
    Login("u1");
    Frames(20);
    ASSERT_TRUE(TapButton("Canvas/HomePanel/AdoptButton"));
    const auto pet = StoredPetOf("u1");
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->level, 1);
    EXPECT_EQ(pet->exp, 0);
    EXPECT_EQ(pet->totalExp, 0);
    EXPECT_EQ(pet->mood, 3);
    // A pet just adopted is stored with status 0; a pet at home has 1 and one that is away has 2.
    EXPECT_EQ(pet->status, 0);
    EXPECT_EQ(pet->feedDatetime, DateTimeUtilities::Now());
    EXPECT_EQ(Count("Frog"), 1);
    EXPECT_EQ(PriceShown(), "10");
    EXPECT_FALSE(Shown("AdoptButton"));
    EXPECT_TRUE(Shown("FeedButton"));
    EXPECT_TRUE(Shown("CageButton"));
    EXPECT_FALSE(Shown("MoodView"));  // below level 5
}

TEST_F(HomePanelTest, FetchingBackALevelSevenPet) {
    OpenHome();
    SavePet("u1", 7, 2, 5000);
    Login("u1");
    ASSERT_EQ(Count("Billboard"), 1);
    // Moves the clock past the login, so a feeding time taken at start-up would differ from the
    // one taken at the fetch-back.
    WallClock::Advance(std::chrono::minutes(3));
    Message retrieve;
    retrieve.name = "Retrieve";
    Mediator::Instance()->Operation(MessageMailbox::HomePanel, retrieve);
    EXPECT_EQ(PriceShown(), "15");
    EXPECT_EQ(Count("Frog"), 1);
    EXPECT_TRUE(Shown("FeedButton"));
    EXPECT_FALSE(Shown("MoodView"));  // until the pet, home again, says "UpdateUI"
    // In memory now; the pet saves it on its first frame, with status 1.
    const DateTime tapped = DateTimeUtilities::Now();
    EXPECT_EQ(gm->ownedPetModel->feedDatetime, tapped);
    // Five more seconds pass before the pet's first frame. If the pet stamped the time again when
    // it saves itself, the stored value would be later than the moment of the fetch-back.
    WallClock::Advance(std::chrono::seconds(5));
    Frames(2);
    const auto stored = StoredPetOf("u1");
    EXPECT_EQ(stored->status, 1);
    EXPECT_EQ(stored->feedDatetime, tapped);
    EXPECT_TRUE(Shown("MoodView"));  // the pet, home again, said "UpdateUI"
}

// However the fetch-back comes (the board's tap, or a control bound to the
// adopt operation), the pet comes home and no notice board is left beside it.
class FetchBack : public HomePanelTest, public testing::WithParamInterface<bool> {};

TEST_P(FetchBack, LeavesNoNoticeBoardBesideThePet) {
    OpenHome();
    SavePet("u1", 7, 2, 5000);
    Login("u1");
    ASSERT_EQ(Count("Billboard"), 1);
    if (GetParam()) {
        // With a pet away, the adopt operation brings that pet home instead of making a new one,
        // so it has to clear the board just as the message does.
        world.FindComponent<HomePanelController>()->AdoptClick();
    } else {
        Message retrieve;
        retrieve.name = "Retrieve";
        Mediator::Instance()->Operation(MessageMailbox::HomePanel, retrieve);
    }
    Frame();
    EXPECT_EQ(Count("Frog"), 1);
    EXPECT_EQ(Count("Billboard"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, FetchBack, testing::Bool(), [](const testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "AdoptClick" : "RetrieveFromElsewhere");
});

TEST_F(HomePanelTest, FreeingReleasesThePetAndKeepsTheCageAndCoins) {
    OpenHome();
    SaveGold("u1", 40);
    SavePet("u1", 6, 2, 60);
    SaveCage("u1", 1, 2);
    Login("u1");
    Frames(20);
    messages.clear();
    world.FindComponent<HomePanelController>()->FreeClick();
    EXPECT_EQ(messages, (Strings{"Pet:Free"}));
    // Freeing removes the pet from the file and from memory but leaves the cage row and the coins,
    // unlike a pet lost by absence, which takes the cage with it.
    EXPECT_FALSE(StoredPetOf("u1"));
    EXPECT_FALSE(gm->ownedPetModel);
    EXPECT_TRUE(Shown("AdoptButton"));
    EXPECT_EQ(Text("Canvas/HomePanel/AdoptButton/Caption"), "领养");
    EXPECT_FALSE(Shown("FeedButton"));
    EXPECT_FALSE(Shown("MoodView"));
    Frame();
    EXPECT_TRUE(HubShown("WelcomePanel"));
    EXPECT_EQ(StoredGold()->num, 40);
    EXPECT_EQ(DatabaseManager::Instance().GetModels<OwnedItemModel>().size(), 1u);
}

// --- Hearts and the button states -------------------------------------------

TEST_F(HomePanelTest, HeartsShowTheMoodFromLevelFive) {
    OpenHome();
    SavePet("u1", 5, 2, 60);
    Login("u1");
    std::vector<std::string> hearts;
    // The children are read in order, so the list also fixes the side from which hearts go out:
    // mood 2 of 3 lights the first two.
    for (SceneObject* heart : HomeObject("MoodView")->Children())
        hearts.push_back(heart->GetComponent<Image>()->picture->Path());
    EXPECT_EQ(hearts, (Strings{"UI/heart-checked", "UI/heart-checked", "UI/heart-unchecked"}));
}

TEST_F(HomePanelTest, HiddenUiThenShowUiHidesAndShowsFeedAndCage) {
    OpenHome();
    SavePet("u1", 5, 2, 60);
    Login("u1");
    Message msg;
    msg.name = "HiddenUI";
    Mediator::Instance()->Operation(MessageMailbox::HomePanel, msg);
    EXPECT_FALSE(Shown("FeedButton"));
    EXPECT_FALSE(Shown("CageButton"));
    // The mood view stays: "HiddenUI" covers the feed and cage buttons and nothing of the pet's
    // state.
    EXPECT_TRUE(Shown("MoodView"));
    msg.name = "ShowUI";
    Mediator::Instance()->Operation(MessageMailbox::HomePanel, msg);
    EXPECT_TRUE(Shown("FeedButton"));
    EXPECT_TRUE(Shown("CageButton"));
}

TEST_F(HomePanelTest, TheActionButtonsTellThePet) {
    OpenHome();
    std::vector<std::string> actions;
    // The first note listens on the pet's mailbox. The hook is needed because the action's name is
    // in arg0, which the plain list of messages does not carry. No user is logged in here, so the
    // buttons send with no pet to receive it.
    notes[0]->hook = [&](const Message& msg) {
        actions.push_back(msg.name.value_or("") + ":" + msg.arg0.value_or(""));
    };
    for (const char* button : {"SwimButton", "JumpButton", "CrawButton", "WinButton"})
        ASSERT_TRUE(TapButton(std::string("Canvas/HomePanel/") + button));
    EXPECT_EQ(actions, (Strings{"Action:Swim", "Action:Jump", "Action:Craw", "Action:Win"}));
    EXPECT_TRUE(Heard().empty());  // the actions play no click
}

// Every control of the screen clicks first, except releasing the pet.
struct ClickCase {
    const char* name;
    bool pet;  // a level-5 pet at home (else none)
    // A plain function pointer, which a lambda without captures converts to, so each case can name
    // its control inside the table.
    void (*use)(HomePanelController&);
    int clicks;
};

class ControlClick : public HomePanelTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ControlClick, PlaysTheClickOnce) {
    const ClickCase& c = GetParam();
    OpenHome();
    // Enough for the level-five price of 15, so the feed case goes through a real feeding and not
    // through the panel for too few coins.
    SaveGold("u1", 100);
    if (c.pet) SavePet("u1", 5, 2, 60);
    Login("u1");
    Frames(2);
    // Start-up may have made sounds of its own; after this the recorder holds what the control
    // plays. Just the click is counted below, because a control may cause other sounds as well.
    services.Audio().Recorder().Clear();
    c.use(*world.FindComponent<HomePanelController>());
    const Strings heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Audio/itemclick"), c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlClick,
    testing::Values(ClickCase{"Adopt", false, [](HomePanelController& h) { h.AdoptClick(); }, 1},
                    ClickCase{"Feed", true, [](HomePanelController& h) { h.FeedClick(); }, 1},
                    ClickCase{"Cage", true, [](HomePanelController& h) { h.CageClick(); }, 1},
                    ClickCase{"Exit", true, [](HomePanelController& h) { h.ExitClick(); }, 1},
                    ClickCase{"Help", true, [](HomePanelController& h) { h.HelpClick(); }, 1},
                    ClickCase{"Retrieve", false,
                              [](HomePanelController&) {
                                  Message retrieve;
                                  retrieve.name = "Retrieve";
                                  Mediator::Instance()->Operation(MessageMailbox::HomePanel, retrieve);
                              },
                              1},
                    ClickCase{"Free", true, [](HomePanelController& h) { h.FreeClick(); }, 0}),
    [](const testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

// --- Sound ---------------------------------------------------------------------

TEST_F(HomePanelTest, TheSoundToggleIsKeptAcrossARestart) {
    OpenHome();
    EXPECT_EQ(MainVolume(), 0);
    EXPECT_EQ(MusicIcon(), "UI/home-music");
    ASSERT_TRUE(TapButton("Canvas/HomePanel/MusicButton"));
    EXPECT_EQ(Prefs::GetInt("Mute"), 1);
    EXPECT_EQ(MainVolume(), -80);
    EXPECT_EQ(MusicIcon(), "UI/home-mute");
    EXPECT_EQ(Played(), (Strings{"Audio/itemclick"}));  // at −80 dB: played, not heard

    // A restart: the setting is read from the file by a new panel.
    Prefs::Reload();
    // Puts the mixer back to full volume by hand. Otherwise the -80 checked below could be left
    // over from the first panel and would not prove that the new one applied the saved setting.
    services.Audio().GetMixer().SetFloat(Mixer::kMainVolume, 0);
    Find("Canvas/HomePanel")->Destroy();
    Frame();
    Templates::Instantiate(world, "UI/HomePanel", Find("Canvas"));
    Frame();
    EXPECT_EQ(MainVolume(), -80);
    EXPECT_EQ(MusicIcon(), "UI/home-mute");

    services.Audio().Recorder().Clear();
    ASSERT_TRUE(TapButton("Canvas/HomePanel/MusicButton"));
    EXPECT_EQ(Prefs::GetInt("Mute"), 0);
    EXPECT_EQ(MainVolume(), 0);
    EXPECT_EQ(MusicIcon(), "UI/home-music");
    // Muting plays its click and unmuting plays none, not even a silenced one, so the two
    // directions of the toggle differ.
    EXPECT_TRUE(Played().empty());
}

// --- Quitting --------------------------------------------------------------------

TEST_F(HomePanelTest, CancellingTheQuitChangesNothing) {
    OpenHome();
    SavePet("u1", 5, 2, 60);
    Login("u1");
    Frames(20);
    messages.clear();
    ASSERT_TRUE(TapButton("Canvas/HomePanel/ExitButton"));
    Frame();
    ASSERT_TRUE(TapButton("Canvas/QuitPanel/Content/Cancel"));
    // A full second, well past the short delay after which a confirmed quit closes the game, so a
    // close that was merely postponed would show.
    Frames(60);
    EXPECT_TRUE(messages.empty());
    const Strings sent = HostCommands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "appWindow"), 0);
}

TEST_F(HomePanelTest, ConfirmingTheQuitFreesThePetAndClosesTheGameAfterAMoment) {
    OpenHome();
    SavePet("u1", 5, 2, 60);
    Login("u1");
    Frames(20);
    messages.clear();
    LogCapture log;
    ASSERT_TRUE(TapButton("Canvas/HomePanel/ExitButton"));
    Frame();
    ASSERT_TRUE(TapButton("Canvas/QuitPanel/Content/Confirm"));
    // The pet is told at once, before any further frame, while the command that closes the window
    // waits.
    EXPECT_EQ(messages, (Strings{"Pet:Free"}));
    EXPECT_TRUE(log.Contains("退出游戏"));
    Frames(17);  // 0.283 s
    EXPECT_NE(HostCommands().back(), "appWindow");
    // Now 19 frames, about 0.317 s. With the check at 17 frames this pins the delay to between
    // 0.283 and 0.317 s.
    Frames(2);
    EXPECT_EQ(HostCommands().back(), "appWindow");
}

// --- Insects ------------------------------------------------------------------------

struct InsectCase {
    const char* name;
    int level;
    const char* ids;
    int insects;
};

class InsectArrival : public HomePanelTest, public testing::WithParamInterface<InsectCase> {};

TEST_P(InsectArrival, MakesOneInsectPerKnownIdForAFrog) {
    const InsectCase& c = GetParam();
    // Adds a known item 7, so the list can hold a repeated id and a different one. It must run
    // before OpenHome, because the game data can be changed only until the database manager first
    // opens it.
    ChangeGameData(
        "insert into ItemModel values (7, '小飞虫', 'fly', '', 0, 10, 2, 0, '[100,200]', '[700,900]', "
        "'[100,900]');");
    OpenHome();
    SavePet("u1", c.level, 2, 60);
    Login("u1");
    Message msg;
    msg.name = "RefreshInsect";
    msg.arg0 = c.ids;
    EXPECT_EQ(NewRoots([&] { Mediator::Instance()->Operation(MessageMailbox::HomePanel, msg); }), c.insects);
    // Each insect is in the registry under a uuid of its own, with its item.
    ASSERT_EQ(gm->controllers.Count(), static_cast<size_t>(c.insects));
    std::vector<int> ids;
    gm->controllers.Each([&](const std::string& uuid, Component& link) {
        auto* insect = dynamic_cast<MosquitoController*>(&link);
        ASSERT_NE(insect, nullptr);
        EXPECT_EQ(insect->uuid, uuid);
        // The usual text form of a UUID has groups of 8, 4, 4, 4 and 12 digits with four dashes,
        // 36 characters in all. The first dash is at index 8, and index 14 (8 + 1 + 4 + 1) starts
        // the third group, whose first digit is the version.
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_EQ(uuid.find_first_not_of("0123456789abcdef-"), std::string::npos) << uuid;
        EXPECT_EQ(uuid[8], '-');
        EXPECT_EQ(uuid[14], '4') << "a random UUID";
        ids.push_back(insect->id);
    });
    // Sorted because the registry is keyed by random uuids, so the order of the visit says nothing
    // about the order of arrival.
    std::sort(ids.begin(), ids.end());
    if (c.insects == 3) {
        EXPECT_EQ(ids, (std::vector<int>{3, 3, 7}));
    }
}

// An unknown id is skipped alone: [3,99] still makes one insect. An element of the wrong type
// spoils the whole list, so [3,"x"] makes none although 3 is known. A level-four pet gets none
// from a valid list.
INSTANTIATE_TEST_SUITE_P(
    Lists, InsectArrival,
    testing::Values(InsectCase{"LevelFive", 5, "[3,3,7]", 3}, InsectCase{"LevelFour", 4, "[3,3,7]", 0},
                    InsectCase{"Empty", 5, "[]", 0}, InsectCase{"UnknownIdSkipped", 5, "[3,99]", 1},
                    InsectCase{"NotAList", 5, "[3,\"x\"]", 0}, InsectCase{"NotJson", 5, "3,3", 0}),
    [](const testing::TestParamInfo<InsectCase>& i) { return std::string(i.param.name); });

TEST_F(HomePanelTest, RefreshMosquitoDrawsForThePetsLevelWithoutTheChance) {
    OpenHome();
    SavePet("u1", 5, 2, 60);
    Login("u1");
    std::vector<std::string> lists;
    // The second note listens on the home panel's own mailbox: the panel sends itself the drawn
    // ids as "RefreshInsect", and the same handler that serves outside messages then makes the
    // insects.
    notes[1]->hook = [&](const Message& msg) {
        if (msg.name == "RefreshInsect") lists.push_back(*msg.arg0);
    };
    services.Audio().Recorder().Clear();
    EXPECT_EQ(NewRoots([&] { world.FindComponent<HomePanelController>()->RefreshMosquito(); }), 1);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0] == "[1]" || lists[0] == "[2]") << lists[0];  // level 5: one draw of [[1,60],[2,40]]
    EXPECT_EQ(Heard(), (Strings{"Audio/appear"}));
}

TEST_F(HomePanelTest, RefreshMosquitoMakesAtMostAThousandDraws) {
    // A weight row asking for millions of draws would stall the frame.
    ChangeGameData(
        "insert into RefreshModel (pet_lv, refresh_num, appear_chance, appear_weight) "
        "values (4, 5000000, 1, '[[1,1]]')");
    OpenHome();
    SavePet("u1", 4, 2, 60);  // below level 5: the list is drawn, and no insect is made
    Login("u1");
    std::vector<std::string> lists;
    notes[1]->hook = [&](const Message& msg) {
        if (msg.name == "RefreshInsect") lists.push_back(*msg.arg0);
    };
    world.FindComponent<HomePanelController>()->RefreshMosquito();
    ASSERT_EQ(lists.size(), 1u);
    // The single entry [1,1] leaves id 1 as the only possible draw, so the whole list can be
    // compared without a seed: a thousand ones instead of five million.
    EXPECT_EQ(nlohmann::json::parse(lists[0]), nlohmann::json(std::vector<int>(1000, 1)));
}

TEST_F(HomePanelTest, ReportedCoinsForInsectsGoToTheAppearanceDraw) {
    OpenHome();
    SavePet("u1", 6, 2, 60);
    Login("u1");
    std::vector<std::string> lists;
    notes[1]->hook = [&](const Message& msg) {
        if (msg.name == "RefreshInsect") lists.push_back(*msg.arg0);
    };
    // A fixed seed makes the passes and failures the same on every run. At a chance of about one
    // half, twenty reports in a row failing would be roughly one in a million anyway.
    Random::Seed(1);
    for (int i = 0; i < 20; ++i) HostSays(R"({"cmd":"GetLastGold","value":30})");
    // Level 6: chance 0.5, 1 insect per 10 coins: some reports pass, each with three draws.
    ASSERT_FALSE(lists.empty());
    for (const std::string& list : lists) EXPECT_EQ(nlohmann::json::parse(list).size(), 3u) << list;
    EXPECT_EQ(StoredGold()->num, 0);  // nothing credited
}

TEST_F(HomePanelTest, ThePetsCatchQuestionIsAskedThroughTheAlertPanels) {
    OpenHome();
    std::vector<bool> answers;
    ASSERT_TRUE(AlertPresenter::Show("UI/PredationPanel", "捉到了\"蚊子\"，要吃掉还是关进笼子里呢？",
                                     [&](bool confirmed) { answers.push_back(confirmed); }));
    Frame();
    EXPECT_EQ(Text("Canvas/PredationPanel/Content/Message"), "捉到了\"蚊子\"，要吃掉还是关进笼子里呢？");
    ASSERT_TRUE(TapButton("Canvas/PredationPanel/Content/Confirm"));
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    // The home panel provides the presenter, so it must withdraw it when it is destroyed;
    // otherwise a later question from the pet would call into a panel that no longer exists.
    Find("Canvas/HomePanel")->Destroy();
    Frame();
    EXPECT_FALSE(AlertPresenter::Installed());
}

// --- A second user ------------------------------------------------------------------

TEST_F(HomePanelTest, ASecondUserReplacesTheFirstUsersPetInsectsAndCatch) {
    OpenHome();
    SavePet("u1", 6, 2, 60);
    SavePet("u2", 5, 3, 60);
    Login("u1");
    Frames(2);
    Message insects;
    insects.name = "RefreshInsect";
    insects.arg0 = "[1,2]";
    ASSERT_EQ(NewRoots([&] { Mediator::Instance()->Operation(MessageMailbox::HomePanel, insects); }), 2);
    // Set by hand to stand for a catch waiting on its question. If the flag outlived the first
    // user, the second user's game would start in the middle of a catch.
    gm->inPredation = true;
    bool answered = false;
    UIUtilities::ShowAlertWithPath("UI/PredationPanel", "捉到了", [&](bool) { answered = true; });
    Frame();
    // Taken as a number to compare with, so the check does not depend on how many receivers a pet
    // registers or on the test's own note in that mailbox.
    const size_t petReceivers = Mediator::Instance()->CountRegistered(MessageMailbox::Pet);

    Login("u2");
    EXPECT_EQ(Count("Frog"), 1);
    EXPECT_EQ(LiveInsects(), 0);
    EXPECT_EQ(gm->controllers.Count(), 0u);
    EXPECT_FALSE(gm->inPredation);
    EXPECT_EQ(Find("Canvas/PredationPanel"), nullptr);  // going
    // Closing the question for a new user is not an answer: the callback must not run even with
    // false, since it belongs to the first user's catch.
    EXPECT_FALSE(answered);
    EXPECT_EQ(gm->ownedPetModel->sn, "u2");
    Frame();
    EXPECT_EQ(Count("Frog"), 1);
    // The old pet left the mailbox at once; the new one took its place.
    EXPECT_EQ(Mediator::Instance()->CountRegistered(MessageMailbox::Pet), petReceivers);
}

// The first user's screen hid feeding (no pet, a pet away, or a pet in the
// middle of an animation); the second user's pet is at home and can be fed.
struct SecondScreenCase {
    const char* name;
    bool firstHasPet;
    double firstMinutesAgo;  // since the first user's pet was fed
    bool animating;          // the first pet said "HiddenUI" and never "ShowUI"
};

class SecondUserScreen : public HomePanelTest, public testing::WithParamInterface<SecondScreenCase> {};

TEST_P(SecondUserScreen, ShowsFeedAndCageForAPetAtHome) {
    const SecondScreenCase& c = GetParam();
    OpenHome();
    if (c.firstHasPet) SavePet("u1", 6, 2, c.firstMinutesAgo);
    SavePet("u2", 6, 2, 60);
    Login("u1");
    if (c.animating) {
        Message hidden;
        hidden.name = "HiddenUI";
        Mediator::Instance()->Operation(MessageMailbox::HomePanel, hidden);
    }
    // Makes sure the first user's screen really hid feeding. Without this the checks after the
    // second login could pass on buttons that had been visible all along.
    ASSERT_FALSE(Shown("FeedButton"));
    Login("u2");
    EXPECT_FALSE(Shown("AdoptButton"));
    EXPECT_TRUE(Shown("FeedButton"));
    EXPECT_TRUE(Shown("CageButton"));
    EXPECT_TRUE(Shown("MoodView"));
}

INSTANTIATE_TEST_SUITE_P(FirstScreens, SecondUserScreen,
                         testing::Values(SecondScreenCase{"AfterNoPet", false, 0, false},
                                         SecondScreenCase{"AfterAPetAway", true, 5000, false},
                                         SecondScreenCase{"AfterAnAnimation", true, 60, true}),
                         [](const testing::TestParamInfo<SecondScreenCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(HomePanelTest, ASecondUserClosesTheFirstUsersCageAndFeedQuestion) {
    OpenHome();
    SavePet("u1", 6, 2, 60);
    SaveCage("u1", 1, 1);
    const OwnedPetModel second = SavePet("u2", 5, 2, 60);
    Login("u1");
    Frames(2);
    ASSERT_TRUE(TapButton("Canvas/HomePanel/CageButton"));
    Frame();
    ASSERT_TRUE(TapButton("Canvas/CagePanel/Content/Grid/Cell00"));
    ASSERT_NE(Find("Canvas/FeedPanel"), nullptr);
    Frame();
    // A plain pointer, kept because Find no longer returns the panel once it is going. It may be
    // used only until the next frame, when the object can be freed, so the delegate is checked
    // before Frame().
    auto* question = Find("Canvas/FeedPanel")->GetComponent<AlertPanelController>();

    Login("u2");
    // The first user's insect can no longer feed the second user's pet.
    EXPECT_EQ(Find("Canvas/CagePanel"), nullptr);  // going
    EXPECT_EQ(Find("Canvas/FeedPanel"), nullptr);
    // The delegate is emptied as well as the panel closed, so a confirmation that still reached
    // the dying panel would have nothing to run.
    EXPECT_FALSE(question->alertCompletionDelegate);
    Frame();
    const auto rows = Query<OwnedItemModel>(DatabaseManager::Instance().DataConnection()).All();
    ASSERT_EQ(rows.size(), 1u);
    // The row of "u1" keeps its one insect, and the pet of "u2" gains no experience: the open
    // question neither spent the first user's insect nor fed the second user's pet.
    EXPECT_EQ(rows[0].num, 1);
    EXPECT_EQ(StoredPetOf("u2")->exp, second.exp);
}

// --- The debug console ----------------------------------------------------------------

TEST_F(HomePanelTest, TheConsoleOpensOnALongPressInTheCornerOnceEnabled) {
    OpenHome();
    DebugConsole& console = *world.FindComponent<DebugConsole>();
    Input& input = services.GetInput();
    const Vector2 corner{30, static_cast<float>(Screen::Height()) - 30};
    // Press and Lift must name the same pointer, 7 here. The 70 frames hold it for about 1.17 s,
    // and the frame after the lift lets the release be handled before the next gesture begins.
    auto longPress = [&] {
        input.Press(7, corner);
        Frames(70);  // over a second
        input.Lift(7);
        Frame();
    };
    // The same gesture as the one that succeeds later, so the only difference between the two is
    // the credited report of coins that enables it.
    longPress();
    EXPECT_FALSE(console.IsOpen());  // not enabled yet

    Login("u1");
    Coins(12);
    Log::Error("something went wrong");
    input.Press(7, {540, 960});  // elsewhere: nothing
    Frames(70);
    input.Lift(7);
    Frame();
    EXPECT_FALSE(console.IsOpen());
    longPress();
    ASSERT_TRUE(console.IsOpen());
    const std::string log = Text("DebugConsole/Overlay/Log");
    // This line was logged while the console was still closed, so it collects lines from the start
    // and not just from its opening.
    EXPECT_NE(log.find("EnableGesture"), std::string::npos) << log;
    EXPECT_NE(log.find("[错误] something went wrong"), std::string::npos) << log;
    const std::string state = Text("DebugConsole/Overlay/State");
    EXPECT_NE(state.find("sn: u1"), std::string::npos) << state;
    EXPECT_NE(state.find("coins: 12"), std::string::npos) << state;

    const auto close = Input::ScreenPointOf(*Find("DebugConsole/Overlay/Close"));
    ASSERT_TRUE(close);
    // Tapped by screen position and not through the button directly, so the overlay's close button
    // must really be reachable on the screen.
    input.Tap(*close);
    Frame();
    EXPECT_FALSE(console.IsOpen());
}

}  // namespace
}  // namespace fp
