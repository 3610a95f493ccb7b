// The pet controller on the pet's own template over the built game data:
// first frame, display, idle choice, status settlements, the "Pet"
// mailbox, the level-up show and the tap response.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/LevelModel.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Slider.hpp"
#include "tests/pet/PetScene.hpp"

namespace fp {
namespace {

// Puts a real pet on the pond scene and checks how it answers to stored data, messages and taps. A
// scene test sets up in a fixed order: game data edits, StartGame, AdoptPet, LoadPet with its
// first frame. It then changes the owned pet model directly, sends to the pet's mailbox or taps,
// and lets frames pass. Results are read from the state controller, the display, the stored pet
// and the messages noted for the home panel. The idle and tap candidate tables call static
// functions of the controller and need no scene.
class PetControllerTest : public test::PetScene {};

// The first line with exactly this text decides, so a later duplicate at another level is not
// looked at. A text that was not logged gives false.
bool IsErrorLine(const LogCapture& log, const std::string& text) {
    for (const auto& line : log.Lines()) {
        if (line.text == text) return line.level == LogLevel::Error;
    }
    return false;
}

TEST_F(PetControllerTest, TheFirstFrameShowsLevelBarSizeAndIdleOfTheForm) {
    StartGame();
    AdoptPet(3, 45, 3);  // level 3: form 3 (scaling 0.55), lvup_exp 90
    LogCapture log;
    LoadPet();
    // The bar needs 1 s to reach its value, 45 / 90 = 0.5, so 63 frames of 1/60 s leave a small
    // margin.
    Run(1.05f);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_FALSE(log.HasError()) << log.Texts().front();  // every field and link of the template reads
    EXPECT_EQ(pet->leftText->text, "3级");
    EXPECT_FLOAT_EQ(pet->progressBar->value, 0.5f);
    EXPECT_EQ(body->transform.localScale, (Vector3{0.55f, 0.55f, 0.55f}));
    EXPECT_EQ(pet->idleState, States::Form3Idle);
    EXPECT_EQ(states->DefaultState(), States::Form3Idle);
    EXPECT_EQ(states->GetState(), States::Form3Idle);
    EXPECT_EQ(pet->lastLevel, 3);
    // A tadpole floats 1.5 above the pet's origin, its display over the mark.
    EXPECT_EQ(root->WorldPosition(), (pet->originPosition + Vector3{0, 1.5f, 0}));
    const float mark = pet->form0_4Picture->picture->WorldSize().y;
    // The tadpole's display height is the picture's own height, not multiplied by the form's 0.55.
    // The frog test below does expect the scaling in it.
    EXPECT_EQ(pet->canvas->transform.localPosition, (Vector3{0, mark, 0}));
    EXPECT_FALSE(pet->bubbleImage->Owner().ActiveSelf());
    // Counts the states in the dictionary, so adding or dropping one means changing this number
    // too.
    EXPECT_EQ(states->stateDict.size(), 35u);
}

TEST_F(PetControllerTest, AFrogsDisplayStandsOnTopOfItsScaledPicture) {
    StartGame();
    AdoptPet(7, 0, 3);  // form 6, scaling 0.7
    LoadPet();
    const float h = pet->form5Picture->picture->WorldSize().y;
    EXPECT_FLOAT_EQ(pet->canvas->transform.localPosition.y, 0.7f * h);
    EXPECT_EQ(root->WorldPosition(), pet->originPosition);
    EXPECT_EQ(states->GetState(), States::Form5Blink);
}

struct IdleCase {
    const char* name;
    int form;
    int mood;
    States idle;
};

class IdleChoice : public testing::TestWithParam<IdleCase> {};

TEST_P(IdleChoice, ByFormAndMood) {
    EXPECT_EQ(PetController::IdleStateOf(GetParam().form, GetParam().mood), GetParam().idle);
}

// Mood 0 and below is sad, 1 and above is happy. Forms 1 and 4 have idle states of their own,
// while 5, 12 and also the out-of-range 0 and -1 fall to the Form5 pair.
INSTANTIATE_TEST_SUITE_P(Table, IdleChoice,
                         testing::Values(IdleCase{"Form1Happy", 1, 3, States::Form1Idle},
                                         IdleCase{"Form1Sad", 1, 0, States::Form1Sad},
                                         IdleCase{"Form4Happy", 4, 1, States::Form4Idle},
                                         IdleCase{"Form4Sad", 4, 0, States::Form4Sad},
                                         IdleCase{"Form5Happy", 5, 2, States::Form5Blink},
                                         IdleCase{"Form12Sad", 12, 0, States::Form5Sad},
                                         IdleCase{"Form0Happy", 0, 3, States::Form5Blink},
                                         IdleCase{"FormNegativeSad", -1, -2, States::Form5Sad}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PetControllerTest, ALevelWithoutNextLevelShowsAFullBar) {
    StartGame();
    AdoptPet(25, 0, 3);  // the last level: lvup_exp 0
    LoadPet();
    // With lvup_exp 0 there is no ratio to divide out, so the bar must be full. It is so right
    // after the first frame, without the usual 1 s of movement.
    EXPECT_FLOAT_EQ(pet->progressBar->value, 1.0f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(pet->progressBar->value, 1.0f);
}

TEST_F(PetControllerTest, ReachingTheLastLevelWhileTheBarStillMovesEndsOnAFullBar) {
    StartGame();
    AdoptPet(24, 0, 3);
    LoadPet();
    gm->ownedPetModel->exp = 500;  // a feeding: the bar sets off towards 500 / 540 over 1 s
    Send("LevelUp");
    Run(0.3f);
    gm->ownedPetModel->level = 25;  // and the next one reaches the last level
    gm->ownedPetModel->exp = 0;
    Send("LevelUp");
    // 1.8 s after the first message its 1 s movement is long over. If it were still running beside
    // the second refresh, it would leave the bar at 500 / 540, about 0.93, instead of 1.
    Run(1.5f);
    EXPECT_FLOAT_EQ(pet->progressBar->value, 1.0f);
}

TEST_F(PetControllerTest, AScalingBelowATenthIsUsedAsATenth) {
    ChangeGameData("update FormModel set scaling = 0.05 where id = 5");
    StartGame();
    AdoptPet(5, 0, 3);
    LogCapture log;
    LoadPet();
    // The log carries the raw 0.05 from the table, while the body gets the raised 0.1.
    EXPECT_TRUE(log.Contains("formModel.scaling = 0.05"));
    EXPECT_EQ(body->transform.localScale, (Vector3{0.1f, 0.1f, 0.1f}));
}

TEST_F(PetControllerTest, AMissingLevelRowIsLoggedAndLeavesThePetAsItIs) {
    ChangeGameData("delete from LevelModel where id = 6");
    StartGame();
    // Status 0 is what a successful first frame settles to 1, so finding it still 0 below shows
    // that the refresh stopped before that step.
    AdoptPet(6, 0, 3, 0);
    LogCapture log;
    LoadPet();
    EXPECT_TRUE(IsErrorLine(log, "levelModel = null @ lv6"));
    EXPECT_EQ(body->transform.localScale, Vector3::One());
    // No state at all, not even an idle one: the missing row is noticed before any state is
    // entered.
    EXPECT_EQ(states->GetState(), std::nullopt);
    EXPECT_EQ(StoredPet()->status, 0);  // not settled
    EXPECT_EQ(pet->leftText->text, "");
}

TEST_F(PetControllerTest, AMissingFormRowIsLoggedAndLeavesThePetAsItIs) {
    // The row of level 5 stays, so its lookup succeeds and the one for form 5 fails. The message
    // therefore names the form, not the level.
    ChangeGameData("delete from FormModel where id = 5");
    StartGame();
    AdoptPet(5, 0, 3);
    LogCapture log;
    LoadPet();
    EXPECT_TRUE(IsErrorLine(log, "formModel = null @ form5"));
    EXPECT_EQ(body->transform.localScale, Vector3::One());
    EXPECT_EQ(states->GetState(), std::nullopt);
}

TEST_F(PetControllerTest, ANewPetIsShownHatchingAndSettledAtOnce) {
    StartGame();
    AdoptPet(1, 0, 3, 0);
    LoadPet();
    EXPECT_EQ(states->GetState(), States::Form0Idle);
    // Settled in memory and in the database while the hatching clip is still playing, so the
    // status does not wait for the clip to end.
    EXPECT_EQ(gm->ownedPetModel->status, 1);
    EXPECT_EQ(StoredPet()->status, 1);
    Run(2.1f);  // the hatching clip ends in the idle state
    EXPECT_EQ(states->GetState(), States::Form1Idle);
}

TEST_F(PetControllerTest, ANeglectedPetComesBackInSmokeAndTellsTheHomePanel) {
    StartGame();
    AdoptPet(6, 0, 2, 2);
    LoadPet();
    EXPECT_EQ(states->GetState(), States::Smoke);
    EXPECT_EQ(StoredPet()->status, 1);
    // Guards back() below, which must not be called on an empty vector.
    ASSERT_FALSE(home->names.empty());
    EXPECT_EQ(home->names.back(), "UpdateUI");
}

TEST_F(PetControllerTest, ALevelUpWithoutLevelChangeFeedsTheIdleTadpole) {
    StartGame();
    AdoptPet(3, 10, 3);
    LoadPet();
    // Only exp changes. The level still equals lastLevel, so the message counts as a feeding: the
    // feed state, one "ShowUI" and no level-up sound.
    gm->ownedPetModel->exp = 40;
    // Drops whatever loading sent, so that the exact comparison below sees the messages of this
    // step alone.
    home->names.clear();
    Send("LevelUp");
    EXPECT_EQ(states->GetState(), States::Form3Feed);
    EXPECT_EQ(home->names, (std::vector<std::string>{"ShowUI"}));
    EXPECT_TRUE(PlayedOf("Audio/levelup").empty());
    Run(1.0f);
    EXPECT_NEAR(pet->progressBar->value, 40.0f / 90, 1e-4);
    // Already feeding: a second one changes nothing.
    Send("LevelUp");
    EXPECT_EQ(home->names, (std::vector<std::string>{"ShowUI"}));
}

TEST_F(PetControllerTest, ALevelUpWithALevelChangeShowsTheWholeShow) {
    StartGame();
    AdoptPet(4, 100, 3);
    LoadPet();
    Run(1.0f);
    // The bar must stand high first, otherwise the check for a restart from 0 would also pass on a
    // bar that had never moved.
    ASSERT_GT(pet->progressBar->value, 0.8f);
    gm->ownedPetModel->level = 5;  // what AddExpAndMood did
    gm->ownedPetModel->exp = 40;
    home->names.clear();
    Send("LevelUp");
    EXPECT_EQ(pet->lastLevel, 5);
    EXPECT_EQ(states->GetState(), States::Smoke);
    EXPECT_EQ(states->DefaultState(), States::Form5Blink);
    EXPECT_EQ(home->names, (std::vector<std::string>{"LevelUp", "HiddenUI"}));
    EXPECT_FLOAT_EQ(pet->progressBar->value, 0.0f);  // restarts from 0
    ASSERT_EQ(PlayedOf("Audio/levelup").size(), 1u);
    EXPECT_EQ(body->transform.localScale, (Vector3{0.65f, 0.65f, 0.65f}));
    EXPECT_EQ(root->WorldPosition(), pet->originPosition);  // down from the tadpole's height

    // The bubble: popped in over 0.35 s, shown 1 s, faded over 0.8 s, hidden.
    Image* bubble = pet->bubbleImage.Get();
    EXPECT_TRUE(bubble->Owner().ActiveSelf());
    EXPECT_EQ(pet->richText->text, "呱！我变成小青蛙啦，快放虫子来！");
    // One frame into the pop the bubble must still be small, which shows that it grows instead of
    // appearing at full size.
    Frame();
    EXPECT_LT(bubble->Owner().transform.localScale.x, 0.7f);
    Run(0.35f);
    EXPECT_FLOAT_EQ(bubble->Owner().transform.localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(bubble->color.a, 1.0f);
    EXPECT_FLOAT_EQ(pet->richText->color.a, 1.0f);
    // 1 + 21 + 57 = 79 frames, about 1.32 s after the message: just before the fade starts at 0.35
    // + 1 = 1.35 s, and after the bar's 1 s.
    Run(0.95f);
    EXPECT_FLOAT_EQ(bubble->color.a, 1.0f);
    EXPECT_NEAR(pet->progressBar->value, 40.0f / 160, 1e-4);  // the bar's 1 s
    // 51 more frames make 130, about 2.17 s, just past the bubble's end at 0.35 + 1 + 0.8 = 2.15
    // s.
    Run(0.85f);
    EXPECT_FALSE(bubble->Owner().ActiveSelf());
    // The fade stops at 0.1, not at 0; it is the deactivation that takes the bubble off the
    // screen.
    EXPECT_FLOAT_EQ(bubble->color.a, 0.1f);
    Run(0.2f);  // Smoke (1.5 s) is over: the frog idles
    EXPECT_EQ(states->GetState(), States::Form5Blink);
}

TEST_F(PetControllerTest, ASecondLevelChangeShowsItsBubbleForItsWholeTime) {
    StartGame();
    AdoptPet(5, 150, 3);
    LoadPet();
    Run(1.0f);
    gm->ownedPetModel->level = 6;
    Send("LevelUp");
    // Fed on from the cage while the first bubble still shows: the next level.
    Run(1.6f);
    gm->ownedPetModel->level = 7;
    Send("LevelUp");
    Image* bubble = pet->bubbleImage.Get();
    EXPECT_EQ(pet->richText->text, "看我绿油油的新皮肤！");
    // The first bubble's fade and hiding (due 2.15 s after it) belong to it:
    // the new one pops in, stays opaque for its second and only then fades.
    Run(1.2f);
    // This is 1.6 + 1.2 = 2.8 s after the first message, so a leftover hiding at 2.15 s would
    // already have struck. For the second bubble it is 1.2 s, still before its own fade at 1.35 s.
    EXPECT_TRUE(bubble->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(bubble->color.a, 1.0f);
    EXPECT_FLOAT_EQ(pet->richText->color.a, 1.0f);
    EXPECT_FLOAT_EQ(bubble->Owner().transform.localScale.x, 1.0f);
    // 1.2 + 1.05 = 2.25 s after the second message, past that bubble's own 2.15 s.
    Run(1.05f);
    EXPECT_FALSE(bubble->Owner().ActiveSelf());
}

TEST_F(PetControllerTest, ALevelChangeDuringTheFeedEndsInSmokeAsTheFeedRoutineEnds) {
    StartGame();
    AdoptPet(6, 0, 3);
    LoadPet();
    Send("LevelUp");  // a feeding
    ASSERT_EQ(states->GetState(), States::Form5Feed);
    const double began = world.GameTime();
    Run(0.3f);
    gm->ownedPetModel->level = 7;
    Send("LevelUp");  // the next one changes the level
    // The level change does not break into the running feed; the smoke waits until the feed
    // routine is done.
    EXPECT_EQ(states->GetState(), States::Form5Feed);
    while (states->GetState() == States::Form5Feed && world.GameTime() - began < 2) Frame();
    // The loop above gives up after 2 s of game time, so a feed that never ends fails here instead
    // of hanging the test.
    EXPECT_EQ(states->GetState(), States::Smoke);
    // States are sampled once per frame, so the end of the 0.96 s routine may be seen up to one
    // frame off.
    EXPECT_NEAR(world.GameTime() - began, 0.96, 1 / 60.0 + 1e-6);
}

TEST_F(PetControllerTest, ALevelUpWhileTheRefreshSettlesAStatusLeavesThatState) {
    StartGame();
    AdoptPet(6, 0, 3);
    LoadPet();
    gm->ownedPetModel->status = 2;  // found neglected meanwhile
    // The level is unchanged, so with status 1 this message would start a feeding. Settling status
    // 2 enters Smoke first, and the feeding must not replace it.
    Send("LevelUp");
    EXPECT_EQ(states->GetState(), States::Smoke);
    EXPECT_EQ(StoredPet()->status, 1);
}

// "Action": the pet's level and form, the action, what it turns into.
struct ActionCase {
    const char* name;
    int level;
    const char* action;
    std::vector<States> accepted;  // empty: ignored
};

class Actions : public test::PetScene, public testing::WithParamInterface<ActionCase> {};

TEST_P(Actions, TakenWhileIdleByLevelAndForm) {
    const ActionCase& c = GetParam();
    // Gives level 24 the form 0 for the "SwimFormZero" case. The form row has to be inserted as
    // well, because without it the pet would stay without any state.
    ChangeGameData(
        "update LevelModel set form = 0 where id = 24; insert into FormModel values (0, '', '', '', 0.5)");
    StartGame();
    AdoptPet(c.level, 0, 3);
    LoadPet();
    const auto before = states->GetState();
    home->names.clear();
    Send("Action", c.action);
    if (c.accepted.empty()) {
        EXPECT_EQ(states->GetState(), before);
        EXPECT_TRUE(home->names.empty());
        return;
    }
    // A set, because "Craw" picks one of three states by chance; the other accepted cases hold a
    // single state.
    const std::set<States> accepted(c.accepted.begin(), c.accepted.end());
    // Stops the test before the optional is dereferenced while empty.
    ASSERT_TRUE(states->GetState().has_value());
    EXPECT_TRUE(accepted.count(*states->GetState())) << StateName(*states->GetState());
    EXPECT_EQ(home->names.size(), 1u);
}

// For the unknown action on a frog the state is the same before and after, so only the one message
// to the home panel tells re-entering idle from being ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, Actions,
    testing::Values(ActionCase{"SwimTadpoleForm2", 2, "Swim", {States::Form2Swim}},
                    ActionCase{"SwimFrog", 6, "Swim", {States::Form5SwimStart}},
                    ActionCase{"SwimFormZero", 24, "Swim", {States::Form5SwimStart}},
                    ActionCase{"JumpTadpoleIgnored", 4, "Jump", {}},
                    ActionCase{"JumpFrog", 6, "Jump", {States::Form5Jump}},
                    ActionCase{"WinFrog", 9, "Win", {States::Form5Win}},
                    ActionCase{
                        "CrawFrog", 9, "Craw", {States::Form5Craw0, States::Form5Craw1, States::Form5Craw2}},
                    ActionCase{"UnknownOnAFrogReentersIdle", 6, "Dance", {States::Form5Blink}},
                    ActionCase{"UnknownOnATadpoleIgnored", 3, "Dance", {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PetControllerTest, AnActionWhileNotIdleIsIgnored) {
    StartGame();
    AdoptPet(9, 0, 3);
    LoadPet();
    Send("Action", "Jump");
    ASSERT_EQ(states->GetState(), States::Form5Jump);
    // A level 9 frog takes "Win" when idle, as the table above shows, so here it is the running
    // jump that blocks it.
    Send("Action", "Win");
    EXPECT_EQ(states->GetState(), States::Form5Jump);
}

TEST_F(PetControllerTest, CrawPicksEachOfTheThreeCrawStates) {
    StartGame();
    AdoptPet(9, 0, 3);
    LoadPet();
    std::set<States> seen;
    // No seed is set. With three equally likely states, 60 draws miss one with a chance of about 3
    // * (2/3)^60, less than one in a billion.
    for (int i = 0; i < 60; ++i) {
        Send("Action", "Craw");
        seen.insert(*states->GetState());
        // Actions are taken only while idle, so without this step the next "Craw" would be ignored
        // and the same state counted again.
        states->ChangeState(pet->idleState);  // the craw states run no routine
    }
    EXPECT_EQ(seen, (std::set<States>{States::Form5Craw0, States::Form5Craw1, States::Form5Craw2}));
}

TEST_F(PetControllerTest, CheckChangesNothingAndFreeRemovesThePet) {
    StartGame();
    AdoptPet(6, 0, 3);
    LoadPet();
    home->names.clear();
    Send("Check");
    EXPECT_EQ(states->GetState(), States::Form5Blink);
    EXPECT_TRUE(home->names.empty());
    EXPECT_EQ(Mediator::Instance()->CountRegistered(MessageMailbox::Pet), 1u);
    Send("Free");
    // The removal is looked for after a frame has passed. The mailbox registration has to go
    // together with the object.
    Frame();
    EXPECT_EQ(world.Find("Frog"), nullptr);
    EXPECT_EQ(Mediator::Instance()->CountRegistered(MessageMailbox::Pet), 0u);
}

// The throat sac sits under the mouth on the picture's left: while the
// frog is mirrored (the way back of its swim, and the landing) it would
// show behind the head, so no clip of that stretch shows it.
TEST_F(PetControllerTest, TheThroatSacNeverShowsBehindTheHeadOfTheMirroredFrog) {
    StartGame();
    AdoptPet(6, 0, 3);
    LoadPet();
    auto* picture = body->GetComponent<PictureRenderer>();
    const SceneObject* sac = body->FindChild("Sac");
    ASSERT_NE(sac, nullptr);
    Send("Action", "Swim");
    ASSERT_EQ(states->GetState(), States::Form5SwimStart);
    int mirroredFrames = 0;
    // At most 720 frames, 12 s, so a swim that never returns to idle ends the loop and fails the
    // state check below.
    for (int i = 0; i < 60 * 12 && states->GetState() != pet->idleState; ++i) {
        Frame();
        if (!picture->flipX) continue;
        ++mirroredFrames;
        EXPECT_FALSE(sac->ActiveSelf()) << "frame " << i << " in " << StateName(*states->GetState());
    }
    // Without this count the test would pass on a frog that is never mirrored, since the sac is
    // checked on mirrored frames only.
    EXPECT_GT(mirroredFrames, 60);  // the way back and the landing
    EXPECT_EQ(states->GetState(), pet->idleState);
    Run(0.1f);
    EXPECT_TRUE(sac->ActiveSelf());  // back on its seat, facing left again
}

// --- taps ---

TEST_F(PetControllerTest, ATapWhileNotIdleDoesNothing) {
    StartGame();
    AdoptPet(12, 0, 3);
    LoadPet();
    // The states are entered directly. Mood 3 passes the mood gate, so a tap that does nothing
    // here is stopped by the busy state.
    for (States busy : {States::Form5Jump, States::Form5Feed, States::Form5PreyOn}) {
        states->ChangeState(busy);
        Run(0.1f);
        LogCapture log;
        pet->OnTap();
        EXPECT_EQ(states->GetState(), busy) << StateName(busy);
        // This line belongs to refusals by mood; a tap on a busy pet is dropped without it.
        EXPECT_FALSE(log.Contains("互动失败"));
        // Gives the busy state time to run out before the next one is entered.
        Run(2.0f);
    }
}

TEST_F(PetControllerTest, ATapOnTheBodyReachesTheController) {
    StartGame();
    AdoptPet(6, 0, 3);
    LoadPet();
    const auto at = Input::ScreenPointOf(*body);
    ASSERT_TRUE(at.has_value());
    // Goes through the input system at the body's screen point, unlike the other tap tests, which
    // call OnTap directly and would not notice a body that cannot be hit.
    services.GetInput().Tap(*at);
    Frame();
    EXPECT_EQ(states->GetState(), States::Form5SwimStart);
}

// The mood gate: level, mood, and which taps it refuses.
struct GateCase {
    const char* name;
    int level;
    int mood;
    enum { Never, Always, Drawn } refuses;
    int drawnBelow;    // Drawn: a draw from 0 to 99 below this refuses
    const char* line;  // Drawn: written on each refusal
};

class MoodGate : public test::PetScene, public testing::WithParamInterface<GateCase> {};

TEST_P(MoodGate, RefusesItsShareOfTaps) {
    const GateCase& c = GetParam();
    // Form 0 offers nothing, so an answered tap leaves the pet idle.
    ChangeGameData(
        "update LevelModel set form = 0 where id in (3, 6); insert into FormModel values (0, '', '', '', "
        "0.5)");
    StartGame();
    AdoptPet(c.level, 0, c.mood);
    LoadPet();
    // Enough taps to bring the drawn share close to its nominal value for the check below.
    constexpr int kTaps = 2000;
    int expected = c.refuses == GateCase::Always ? kTaps : 0;
    if (c.refuses == GateCase::Drawn) {
        // One draw per tap: the same seed tells how many the gate must refuse.
        Random::Seed(1234);
        // Range(0, 100) yields 0 to 99, so a limit of 66 refuses on 0 to 65. Replaying the draws
        // gives an exact count to expect, not just a likely one.
        for (int i = 0; i < kTaps; ++i) expected += Random::Range(0, 100) < c.drawnBelow ? 1 : 0;
        // Checks the generator itself. For 66 % over 2000 draws the standard deviation is about
        // 0.011, so 0.04 leaves almost four of them.
        EXPECT_NEAR(expected / static_cast<double>(kTaps), c.drawnBelow / 100.0, 0.04);
    }
    // Starts the same sequence again for the real taps. The gate must draw exactly once per tap;
    // an extra draw would shift the sequence and could change the count.
    Random::Seed(1234);
    LogCapture log;
    for (int i = 0; i < kTaps; ++i) pet->OnTap();
    // The pet has to stay idle throughout, because a busy pet would drop taps before the gate.
    EXPECT_EQ(states->GetState(), pet->idleState);
    EXPECT_EQ(static_cast<int>(log.Count("互动失败")), expected);
    if (c.line) {
        EXPECT_EQ(static_cast<int>(log.Count(c.line)), expected);
    }
}

// Frogs refuse by chance at moods 1 and 2, tadpoles refuse every tap below mood 3, and mood 3 lets
// both through.
INSTANTIATE_TEST_SUITE_P(
    Table, MoodGate,
    testing::Values(GateCase{"FrogMood1", 6, 1, GateCase::Drawn, 66, "由于心情值不满66%概率不响应互动"},
                    GateCase{"FrogMood2", 6, 2, GateCase::Drawn, 33, "由于心情值不满33%概率不响应互动"},
                    GateCase{"FrogMood3", 6, 3, GateCase::Never, 0, nullptr},
                    GateCase{"FrogMood0", 6, 0, GateCase::Always, 0, nullptr},
                    GateCase{"TadpoleMood1", 3, 1, GateCase::Always, 0, nullptr},
                    GateCase{"TadpoleMood2", 3, 2, GateCase::Always, 0, nullptr},
                    GateCase{"TadpoleMood3", 3, 3, GateCase::Never, 0, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

struct CandidateCase {
    const char* name;
    int form;
    std::vector<States> candidates;
};

class TapCandidates : public testing::TestWithParam<CandidateCase> {};

TEST_P(TapCandidates, ByForm) {
    // Vectors compare element by element, so the order of the candidates counts as well as their
    // presence.
    EXPECT_EQ(PetController::TapCandidates(GetParam().form), GetParam().candidates);
}

// The lists grow with the form: 5 and 6 only swim, 9 adds three actions, and 12 appends two more
// craw states behind those. Form 0 offers none, which the mood gate test relies on.
INSTANTIATE_TEST_SUITE_P(
    Table, TapCandidates,
    testing::Values(
        CandidateCase{"Form0", 0, {}}, CandidateCase{"Form2", 2, {States::Form2Swim}},
        CandidateCase{"Form5", 5, {States::Form5SwimStart}},
        CandidateCase{"Form6", 6, {States::Form5SwimStart}},
        CandidateCase{
            "Form9", 9, {States::Form5SwimStart, States::Form5Jump, States::Form5Craw0, States::Form5Win}},
        CandidateCase{"Form12",
                      12,
                      {States::Form5SwimStart, States::Form5Jump, States::Form5Craw0, States::Form5Win,
                       States::Form5Craw1, States::Form5Craw2}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PetControllerTest, AHappyFrogOfFormTwelvePicksAmongAllSixActions) {
    StartGame();
    AdoptPet(22, 0, 3);  // form 12
    LoadPet();
    // A fixed seed makes the 40 picks the same on each run, so whether all six turn up does not
    // vary.
    Random::Seed(99);
    std::set<States> seen;
    for (int i = 0; i < 40; ++i) {
        pet->OnTap();
        ASSERT_TRUE(states->GetState().has_value());
        // Noted right after the tap. The loop below then waits for idle, since a tap during the
        // action would do nothing and the old state would be noted again.
        seen.insert(*states->GetState());
        while (states->GetState() != pet->idleState) Run(0.5f);
    }
    EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace fp
