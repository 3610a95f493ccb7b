// The pet's state machine on a headless pet: clips, plays and speeds of the
// 35 states, the button messages to the home panel, the follow-up states,
// the croaks, the swims and the timed sounds, with clips of chosen lengths;
// and every state's clip loaded from the built package.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Clip.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "host/ColleagueReceiver.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "pet/SimpleAnimator.hpp"
#include "pet/StateController.hpp"
#include "pet/States.hpp"
#include "tests/support/Print.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"
#include "tests/support/Wav.hpp"

namespace fp {
namespace {

// Notes the names of the messages sent to the home panel.
class HomePanelLog : public Component, public ColleagueReceiver {
public:
    // In order of arrival, repeats kept, so tests can compare the whole sequence. A message
    // without a name is stored as an empty string, so it still counts.
    std::vector<std::string> names;
    void OnColleagueMessage(const Message& msg) override { names.push_back(msg.name.value_or("")); }
};

// One entry for each clip that the state table can name: 35 states share these 20. Form1Swim, for
// example, serves Form1Feed, Form1Sad, Form1Swim and Form1LevelUp, told apart by plays and speed.
const char* const kClipNames[] = {
    "Form0Idle",      "Form1Idle",     "Form1Swim",    "Form2Idle", "Form2Swim", "Form3Idle", "Form3Swim",
    "Form4Idle",      "Form4Swim",     "Form5Blink",   "Form5Sad",  "Form5Craw", "Form5Feed", "Form5PreyOn",
    "Form5SwimStart", "Form5SwimMid0", "Form5SwimEnd", "Form5Jump", "Form5Win",  "Smoke"};

class StateControllerTest : public test::TestScene {
protected:
    // The asset root must point at the temporary folder before anything is loaded, and both caches
    // are emptied so no clip or sound of an earlier test answers for this one. Clips all start 1 s
    // long; a test that needs another length rewrites the file afterwards.
    void SetUp() override {
        Assets::SetRoot(folder.Path());
        Clips::ClearCache();
        Sounds::ClearCache();
        for (const char* name : kClipNames) WriteClip(name, 1.0f);
        for (const char* sound : {"frog1", "frog2", "frog3", "swim", "putong", "eat", "tongue"}) {
            folder.Write(std::string("Audio/") + sound + ".wav", test::Wav(0.5));
        }
        // The Mediator component has to exist before Instance() is used to register the panel
        // below.
        world.CreateObject("Mediator").AddComponent<Mediator>();
        home = &world.CreateObject("Home").AddComponent<HomePanelLog>();
        Mediator::Instance()->RegisterMaibox(MessageMailbox::HomePanel, home);
    }
    // The asset root and the two caches are reached through static calls and outlive the fixture,
    // so they are put back here. Otherwise the next test would start with a root inside this
    // test's folder.
    void TearDown() override {
        Assets::ResetRoot();
        Clips::ClearCache();
        Sounds::ClearCache();
    }

    // Writes or overwrites one clip file. Emptying the cache afterwards makes the next load see
    // the new length, even if the clip was loaded before under the same name.
    void WriteClip(const std::string& name, float seconds) {
        folder.Write("Animations/" + name + ".json",
                     R"({ "name": ")" + name + R"(", "length": )" + std::to_string(seconds) + " }");
        Clips::ClearCache();
    }

    // The pet: a root at `origin` and its body with a picture, a sound
    // emitter, the clip player and the state controller, in that order.
    void MakePet(bool withEmitter = true, bool withPicture = true, Vector3 origin = {2, -3, 0}) {
        root = &world.CreateObject("Frog");
        // Set before the controller is added: originPosition is already filled in when MakePet
        // returns, with no frame run, and the swims use it as their base.
        root->transform.localPosition = origin;
        body = &world.CreateObject("Body", root);
        if (withPicture) picture = &body->AddComponent<PictureRenderer>();
        if (withEmitter) emitter = &body->AddComponent<SoundEmitter>();
        player = &body->AddComponent<SimpleAnimator>();
        pet = &body->AddComponent<StateController>();
    }

    void Run(float seconds, float dt = 1 / 60.0f) {
        // Rounded rather than cut, because a quotient that lands just under a whole number would
        // lose a frame. Run(0.5f) gives 30 frames at 1/60 s and Run(1.02f) gives 61, since 61.2
        // rounds down.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) Frame(dt);
    }
    // Frames of dt until the state is `s` (at most `limit` seconds); the
    // frame time that took.
    double RunUntil(States s, float dt, double limit = 20) {
        double t = 0;
        // Returns 0 if the pet is already in the state. Reaching the limit raises no failure, so
        // the caller has to check the state or the returned time.
        while (pet->GetState() != s && t < limit) {
            Frame(dt);
            t += dt;
        }
        return t;
    }

    std::string ClipShown() const { return player->currentClip ? player->currentClip->Name() : "(none)"; }
    std::vector<PlayedSound> Played() { return services.Audio().Recorder().Played(); }
    // Keeps the order of playing. Paths are compared whole, with the folder and without the file
    // extension, as in "Audio/eat".
    std::vector<PlayedSound> PlayedOf(const std::string& path) {
        std::vector<PlayedSound> out;
        for (const auto& p : Played())
            if (p.path == path) out.push_back(p);
        return out;
    }

    test::TempFolder folder;
    HomePanelLog* home = nullptr;
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    // Stays null when MakePet is told to leave it out, as does the emitter, so tests that do so
    // must not use these pointers.
    PictureRenderer* picture = nullptr;
    SoundEmitter* emitter = nullptr;
    SimpleAnimator* player = nullptr;
    StateController* pet = nullptr;
};

// A swim leg's end is found in the frame after its last step, and float
// time left may need one step more: a swim of `seconds` ends within a few
// frames after them, never before.
void ExpectLasts(double t, double seconds, double dt) {
    // The 1e-4 absorbs rounding in the summed frame times. At 60 fps a swim of 2 s passes between
    // 1.9999 and about 2.0668 s.
    EXPECT_GE(t, seconds - 1e-4);
    EXPECT_LE(t, seconds + 4 * dt + 1e-4);
}

// What one ChangeState plays and says, from a pet whose DefaultState is
// Form3Idle (so only that state and the feeds say "ShowUI").
struct PlayCase {
    States state;
    const char* clip;
    // Compared with the player's currentLoop: 1 plays the clip once, -1 repeats it until something
    // else is played.
    int plays;
    float speed;
    // The one message expected; the test compares the whole list, so a second message would fail
    // it.
    const char* ui;
};

const PlayCase kPlayCases[] = {
    {States::Form0Idle, "Form0Idle", 1, 1, "HiddenUI"},
    {States::Form1Idle, "Form1Idle", -1, 1, "HiddenUI"},
    {States::Form1Feed, "Form1Swim", 1, 1.3f, "ShowUI"},
    {States::Form1Sad, "Form1Swim", -1, 0.5f, "HiddenUI"},
    {States::Form1Swim, "Form1Swim", -1, 1, "HiddenUI"},
    {States::Form2Idle, "Form2Idle", -1, 1, "HiddenUI"},
    {States::Form2Feed, "Form2Swim", 1, 1.3f, "ShowUI"},
    {States::Form2Sad, "Form2Swim", -1, 0.5f, "HiddenUI"},
    {States::Form2Swim, "Form2Swim", -1, 1, "HiddenUI"},
    {States::Form3Idle, "Form3Idle", -1, 1, "ShowUI"},
    {States::Form3Feed, "Form3Swim", 1, 1.3f, "ShowUI"},
    {States::Form3Sad, "Form3Swim", -1, 0.5f, "HiddenUI"},
    {States::Form3Swim, "Form3Swim", -1, 1, "HiddenUI"},
    {States::Form4Idle, "Form4Idle", -1, 1, "HiddenUI"},
    {States::Form4Feed, "Form4Swim", 1, 1.3f, "ShowUI"},
    {States::Form4Sad, "Form4Swim", -1, 0.5f, "HiddenUI"},
    {States::Form4Swim, "Form4Swim", -1, 1, "HiddenUI"},
    {States::Form5Blink, "Form5Blink", -1, 1, "HiddenUI"},
    {States::Form5Sad, "Form5Sad", -1, 1, "HiddenUI"},
    {States::Form5Craw0, "Form5Craw", 1, 1, "HiddenUI"},
    {States::Form5Craw1, "Form5Craw", 1, 1, "HiddenUI"},
    {States::Form5Craw2, "Form5Craw", 1, 1, "HiddenUI"},
    {States::Form5Feed, "Form5Feed", 1, 1, "ShowUI"},
    {States::Form5PreyOn, "Form5PreyOn", 1, 1, "HiddenUI"},
    {States::Form5SwimStart, "Form5SwimStart", 1, 1, "HiddenUI"},
    {States::Form5SwimMid0, "Form5SwimMid0", -1, 1, "HiddenUI"},
    {States::Form5SwimEnd, "Form5SwimEnd", 1, 1, "HiddenUI"},
    {States::Form5Win, "Form5Win", 1, 1, "HiddenUI"},
    {States::Form5Jump, "Form5Jump", 1, 1, "HiddenUI"},
    {States::Smoke, "Smoke", 1, 1, "HiddenUI"},
    {States::Form1LevelUp, "Form1Swim", 1, 1, "HiddenUI"},
    {States::Form2LevelUp, "Form2Swim", 1, 1, "HiddenUI"},
    {States::Form3LevelUp, "Form3Swim", 1, 1, "HiddenUI"},
    {States::Form4LevelUp, "Form4Swim", 1, 1, "HiddenUI"},
    {States::Form5LevelUp, "Form5Feed", 1, 1, "HiddenUI"},
};

class ChangeStatePlays : public StateControllerTest, public testing::WithParamInterface<PlayCase> {};

// No frame is run, so all of this must already hold when ChangeState returns. Follow-up states
// cannot interfere for the same reason.
TEST_P(ChangeStatePlays, ItsClipWithItsPlaysAndSpeedAndTheButtonMessage) {
    const PlayCase& c = GetParam();
    MakePet();
    pet->SetDefaultState(States::Form3Idle);
    pet->ChangeState(c.state);
    EXPECT_EQ(pet->GetState(), c.state);
    EXPECT_EQ(ClipShown(), c.clip);
    EXPECT_EQ(player->currentLoop, c.plays);
    EXPECT_FLOAT_EQ(player->currentSpeed, c.speed);
    EXPECT_EQ(home->names, (std::vector<std::string>{c.ui}));
}

// The state's name becomes the test's suffix; googletest needs these suffixes to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllStates, ChangeStatePlays, testing::ValuesIn(kPlayCases),
                         [](const auto& p) { return std::string(StateName(p.param.state)); });

// Forms 1 to 4 take four numbers each, in the order Idle, Feed, Sad, Swim. For form 2 the rule 4f
// - 3 to 4f gives 5, 6, 7 and 8, and form 4 ends at 16, just before Form5Blink at 17. Inserting or
// reordering a state breaks this arithmetic.
TEST(States, TheNumbersAreFixedAndTheTadpoleRuleHolds) {
    EXPECT_EQ(kStateCount, 35);
    EXPECT_EQ(static_cast<int>(States::Form5Blink), 17);
    EXPECT_EQ(static_cast<int>(States::Smoke), 29);
    EXPECT_EQ(static_cast<int>(States::Form5LevelUp), 34);
    for (int f = 1; f <= 4; ++f) {
        const std::string n = "Form" + std::to_string(f);
        EXPECT_EQ(StateName(static_cast<States>(4 * f - 3)), n + "Idle");
        EXPECT_EQ(StateName(static_cast<States>(4 * f - 2)), n + "Feed");
        EXPECT_EQ(StateName(static_cast<States>(4 * f - 1)), n + "Sad");
        EXPECT_EQ(StateName(static_cast<States>(4 * f)), n + "Swim");
    }
}

// The state is an empty optional until ChangeState is called, while the clip table and the origin
// are ready as soon as the component is added.
TEST_F(StateControllerTest, NoStateBeforeTheFirstChange) {
    MakePet();
    EXPECT_EQ(pet->GetState(), std::nullopt);
    EXPECT_EQ(pet->stateDict.size(), 35u);
    EXPECT_EQ(pet->originPosition, (Vector3{2, -3, 0}));
}

TEST_F(StateControllerTest, ChangingToTheCurrentStateRestartsTheClipAndResendsTheMessageOnly) {
    MakePet();
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5Craw1);
    Run(0.5f);
    // currentClipLength is the time left and not the full length: half a second into a 1 s clip it
    // is about 0.5. Only a restart can bring it back to 1.0 below.
    ASSERT_LT(player->currentClipLength, 0.6f);
    pet->ChangeState(States::Form5Craw1);
    EXPECT_FLOAT_EQ(player->currentClipLength, 1.0f);  // from the beginning
    EXPECT_EQ(home->names, (std::vector<std::string>{"HiddenUI", "HiddenUI"}));
    // The croak was started once and goes on.
    ASSERT_EQ(PlayedOf("Audio/frog2").size(), 1u);
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_TRUE(emitter->loop);
}

TEST_F(StateControllerTest, LeavingACrawStateSilencesItsCroakAtOnce) {
    MakePet();
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5Craw1);
    Run(0.25f);
    // Read before the change, with no frame in between, so the croak's end can be compared exactly
    // and not within a frame.
    const double left = world.GameTime();
    pet->ChangeState(States::Form5Jump);
    const auto croaks = PlayedOf("Audio/frog2");
    ASSERT_EQ(croaks.size(), 1u);
    // The record keeps the flag the croak was played with, although the emitter's own flag is
    // cleared on leaving.
    EXPECT_TRUE(croaks[0].loop);
    EXPECT_DOUBLE_EQ(croaks[0].end, left);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_EQ(emitter->clip, nullptr);
    EXPECT_FALSE(emitter->loop);
}

// The sound numbers run one ahead of the state numbers: Form5Craw0 plays frog1, Form5Craw1 frog2
// and Form5Craw2 frog3. The order 0, 2, 1 shows that the sound depends on the state and not on how
// many came before.
TEST_F(StateControllerTest, EachCrawStateHasItsOwnCroak) {
    MakePet();
    pet->ChangeState(States::Form5Craw0);
    pet->ChangeState(States::Form5Craw2);
    pet->ChangeState(States::Form5Craw1);
    std::vector<std::string> paths;
    for (const auto& p : Played()) paths.push_back(p.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Audio/frog1", "Audio/frog3", "Audio/frog2"}));
}

TEST_F(StateControllerTest, AOneShotClipReturnsToTheDefaultStateAndShowsTheButtonsTwice) {
    MakePet();
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5Feed);
    EXPECT_EQ(home->names, (std::vector<std::string>{"ShowUI"}));
    RunUntil(States::Form5Blink, 1 / 60.0f);
    EXPECT_EQ(ClipShown(), "Form5Blink");
    // The first entry is the feed's own; the return to the default state adds the other two. A
    // direct ChangeState to the default state sends just one.
    EXPECT_EQ(home->names, (std::vector<std::string>{"ShowUI", "ShowUI", "ShowUI"}));
}

TEST_F(StateControllerTest, ALevelUpStateChainsToSmokeWithTheButtonsHiddenThroughout) {
    MakePet();
    pet->SetDefaultState(States::Form3Idle);
    pet->ChangeState(States::Form3LevelUp);
    // 61 frames, about 1.017 s, which is just past the 1 s clip and far from the end of the Smoke
    // clip that follows.
    Run(1.02f);  // the level-up clip is over
    EXPECT_EQ(pet->GetState(), States::Smoke);
    EXPECT_EQ(ClipShown(), "Smoke");
    EXPECT_EQ(home->names, (std::vector<std::string>{"HiddenUI", "HiddenUI"}));
    Run(1.05f);  // and Smoke's
    EXPECT_EQ(pet->GetState(), States::Form3Idle);
    // One hidden message each from the level-up and Smoke, then the two that a return to the
    // default state sends.
    EXPECT_EQ(home->names, (std::vector<std::string>{"HiddenUI", "HiddenUI", "ShowUI", "ShowUI"}));
}

TEST_F(StateControllerTest, TheFrogSwimChainsFromStartThroughTheSwimToTheLanding) {
    MakePet();
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5SwimStart);
    // Each RunUntil starts where the last one stopped, so a state that is skipped or entered out
    // of order runs into the time limit and fails the check after it.
    RunUntil(States::Form5SwimMid0, 1 / 60.0f);
    EXPECT_EQ(ClipShown(), "Form5SwimMid0");
    RunUntil(States::Form5SwimEnd, 1 / 60.0f);
    EXPECT_EQ(ClipShown(), "Form5SwimEnd");
    EXPECT_TRUE(picture->flipX);  // still mirrored for the landing
    RunUntil(States::Form5Blink, 1 / 60.0f);
    EXPECT_FALSE(picture->flipX);  // unmirrored as Form5SwimEnd is left
    EXPECT_EQ(root->WorldPosition(), pet->originPosition);
}

TEST_F(StateControllerTest, AChangeDuringATadpoleSwimPlaysAtOnceButTheSwimEndsInTheDefaultState) {
    MakePet();
    pet->SetDefaultState(States::Form2Idle);
    pet->ChangeState(States::Form2Swim);
    Run(0.5f);
    // Drops the message from entering the swim, so the list below holds only what the feed request
    // sends.
    home->names.clear();
    pet->ChangeState(States::Form2Feed);
    EXPECT_EQ(ClipShown(), "Form2Swim");
    EXPECT_FLOAT_EQ(player->currentSpeed, 1.3f);
    EXPECT_EQ(home->names, (std::vector<std::string>{"ShowUI"}));
    // The request reaches the player and the panel at once, but the swim still owns the state.
    // GetState and the clip shown can therefore disagree until the swim is over.
    EXPECT_EQ(pet->GetState(), States::Form2Swim);
    Run(0.5f);
    pet->ChangeState(States::Form2Sad);
    // Two half seconds of the 2 s swim have passed, so 1 s must remain: the requests neither
    // shorten nor restart it.
    const double t = RunUntil(States::Form2Idle, 1 / 60.0f, 3);
    ExpectLasts(t, 1.0, 1 / 60.0);  // the rest of the swim's 2 s
    EXPECT_EQ(pet->GetState(), States::Form2Idle);
    EXPECT_EQ(ClipShown(), "Form2Idle");
    // Half a second went by after the feed request, and the tadpole feeds timed below gulp at 0.36
    // s, so a feed step that had run would have left a record.
    EXPECT_TRUE(PlayedOf("Audio/eat").empty());  // the feed step never ran
}

TEST_F(StateControllerTest, AChangeDuringAFrogSwimIsSupersededByTheLanding) {
    MakePet();
    // The frog's swim lasts 4 / sx seconds, so a scale of 1 fixes it at 4 s.
    body->transform.localScale = {1, 1, 1};
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5SwimMid0);
    Run(1.0f);
    pet->ChangeState(States::Form5Jump);
    EXPECT_EQ(ClipShown(), "Form5Jump");
    EXPECT_EQ(home->names.back(), "HiddenUI");
    EXPECT_EQ(pet->GetState(), States::Form5SwimMid0);
    RunUntil(States::Form5SwimEnd, 1 / 60.0f, 5);
    EXPECT_EQ(pet->GetState(), States::Form5SwimEnd);
    // Game time serves as the swim's duration because no frame ran before it began. The Jump
    // request after 1 s leaves the 4 s unchanged.
    ExpectLasts(world.GameTime(), 4.0, 1 / 60.0);
}

TEST_F(StateControllerTest, ALevelChangeDuringTheFrogsFeedTakesEffectAsTheFeedRoutineEnds) {
    WriteClip("Smoke", 1.5f);  // longer than the rest of the feed
    MakePet();
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5Feed);
    // Both checks below measure from the moment of entering the feed, not from the Smoke request
    // 0.3 s later.
    const double began = world.GameTime();
    Run(0.3f);
    pet->ChangeState(States::Smoke);
    EXPECT_EQ(ClipShown(), "Smoke");
    EXPECT_EQ(pet->GetState(), States::Form5Feed);
    const double t = RunUntil(States::Smoke, 1 / 60.0f, 2);
    // The state gives way when the feed's routine ends at 0.96 s, in the same frame range as the
    // gulp; waiting for the Smoke clip would put it near 1.8 s.
    EXPECT_NEAR(world.GameTime() - began, 0.96, 1 / 60.0 + 1e-6);
    (void)t;
    const auto gulps = PlayedOf("Audio/eat");
    ASSERT_EQ(gulps.size(), 1u);  // the feed finished its routine
    EXPECT_NEAR(gulps[0].start - began, 0.96, 1 / 60.0 + 1e-6);
}

TEST_F(StateControllerTest, SwimStartWithAShortClipWaitsForTheSplashBeforeSwimming) {
    WriteClip("Form5SwimStart", 0.4f);
    MakePet();
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5SwimStart);
    // At 0.5 s the 0.4 s clip is over but the splash at 0.72 s is still to come. The clip's
    // follow-up has started while the state's routine is still waiting.
    Run(0.5f);
    EXPECT_EQ(ClipShown(), "Form5SwimMid0");  // the looping swim clip already plays
    EXPECT_EQ(pet->GetState(), States::Form5SwimStart);
    EXPECT_EQ(root->WorldPosition(), pet->originPosition);  // the swim has not begun
    EXPECT_TRUE(PlayedOf("Audio/putong").empty());
    // 15 more frames bring the total to 0.75 s, one or two frames past the splash.
    Run(0.25f);
    ASSERT_EQ(PlayedOf("Audio/putong").size(), 1u);
    EXPECT_EQ(pet->GetState(), States::Form5SwimMid0);
    EXPECT_NEAR(PlayedOf("Audio/putong")[0].start, 0.72, 1 / 60.0 + 1e-6);
    EXPECT_EQ(PlayedOf("Audio/swim").size(), 1u);  // the swim has begun with its sound
}

// Timed sounds: state, sound, seconds after entering.
struct TimedCase {
    const char* name;
    States state;
    // The full recorded path, because it is handed to PlayedOf unchanged.
    const char* sound;
    double at;
};

class TimedSounds : public StateControllerTest, public testing::WithParamInterface<TimedCase> {};

TEST_P(TimedSounds, PlayOnceAtTheirTime) {
    const TimedCase& c = GetParam();
    MakePet();
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(c.state);
    // Stops short of the sound, and the three frames below carry the run past it. For 0.36 s that
    // is 20 frames (0.333 s) and then 23 (0.383 s), so a sound that is early, late or doubled is
    // caught.
    Run(static_cast<float>(c.at) - 2 / 60.0f);
    EXPECT_TRUE(PlayedOf(c.sound).empty());
    Run(3 / 60.0f);
    const auto played = PlayedOf(c.sound);
    ASSERT_EQ(played.size(), 1u);
    // A sound can start only in a frame, so it may miss its exact time by up to one frame.
    EXPECT_NEAR(played[0].start, c.at, 1 / 60.0 + 1e-6);
    EXPECT_FALSE(played[0].loop);
}

INSTANTIATE_TEST_SUITE_P(States, TimedSounds,
                         testing::Values(TimedCase{"TadpoleFeed1", States::Form1Feed, "Audio/eat", 0.36},
                                         TimedCase{"TadpoleFeed4", States::Form4Feed, "Audio/eat", 0.36},
                                         TimedCase{"FrogFeed", States::Form5Feed, "Audio/eat", 0.96},
                                         TimedCase{"SwimStartSplash", States::Form5SwimStart, "Audio/putong",
                                                   0.72}),
                         [](const auto& p) { return std::string(p.param.name); });

// The splash inherits a looping flag set beforehand, unlike PlayMusic in the next test, which
// plays once whatever the flag says.
TEST_F(StateControllerTest, TheSplashLeavesTheLoopingFlagAsItFindsIt) {
    MakePet();
    emitter->loop = true;
    pet->ChangeState(States::Form5SwimStart);
    Run(0.75f);
    const auto splashes = PlayedOf("Audio/putong");
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_TRUE(splashes[0].loop);
}

TEST_F(StateControllerTest, PlayMusicPlaysTheSoundOnceThroughTheEmitter) {
    MakePet();
    emitter->loop = true;
    // Takes the bare sound name; the "Audio/" folder is added on the way to the record.
    pet->PlayMusic("tongue");
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].path, "Audio/tongue");
    EXPECT_FALSE(Played()[0].loop);
}

// Swim timings at a frame rate: the tadpole's two legs of 1 s, the frog's
// two of 2 / sx s, and where each turns.
struct SwimCase {
    const char* name;
    float fps;
    // Used by the frog's test alone; the tadpole's timings do not read it.
    float sx;  // the body's x scale (the frog's scaling)
};

class SwimTimings : public StateControllerTest, public testing::WithParamInterface<SwimCase> {};

TEST_P(SwimTimings, TheTadpoleSwimsTwoSecondsAndTurnsOneAndAHalfUnitsLeft) {
    const float dt = 1 / GetParam().fps;
    MakePet();
    pet->SetDefaultState(States::Form1Idle);
    // The tadpole swims 1.5 above the origin and also comes to rest there. With the pet at (2, -3,
    // 0), rest is (2, -1.5, 0) and the turn is at x = 0.5.
    const Vector3 rest = pet->originPosition + Vector3{0, 1.5f, 0};
    pet->ChangeState(States::Form1Swim);
    float leftmost = root->WorldPosition().x;
    double t = 0;
    bool mirroredAtTurn = false;
    // The time guard ends the loop if the swim never does; the duration check then fails.
    while (pet->GetState() == States::Form1Swim && t < 5) {
        Frame(dt);
        t += dt;
        if (root->WorldPosition().x < leftmost) leftmost = root->WorldPosition().x;
        // Set when a frame shows the root at the turning point itself, which requires the first
        // leg to end on that point and not step past it. The test looks at every frame because
        // this position may last for just one.
        if (std::abs(root->WorldPosition().x - (rest.x - 1.5f)) < 1e-4f) mirroredAtTurn = true;
        EXPECT_FLOAT_EQ(root->WorldPosition().y, rest.y);
    }
    ExpectLasts(t, 2.0, dt);
    EXPECT_FLOAT_EQ(leftmost, rest.x - 1.5f);
    EXPECT_TRUE(mirroredAtTurn);
    EXPECT_EQ(root->WorldPosition(), rest);
    // The tadpole is unmirrored by the time its swim ends, while the frog stays mirrored until its
    // landing is over.
    EXPECT_FALSE(picture->flipX);
    EXPECT_EQ(pet->GetState(), States::Form1Idle);
}

TEST_P(SwimTimings, TheFrogSwimsFourOverSxSecondsAndTurnsTwoAndAHalfOverSxLeft) {
    const float dt = 1 / GetParam().fps;
    const float sx = GetParam().sx;
    MakePet();
    // Must come before ChangeState, since the swim's start position already depends on the scale
    // when that call returns.
    body->transform.localScale = {sx, sx, sx};
    pet->SetDefaultState(States::Form5Blink);
    pet->ChangeState(States::Form5SwimMid0);
    // The start offset grows with the scale while distance and time shrink with it. At scale 1 the
    // frog starts at x = -1.9, turns at -4.4 and takes 4 s; at 0.5 it starts at 0.05, turns at
    // -4.95 and takes 8 s.
    const Vector3 start = pet->originPosition + Vector3{-3.9f, -0.15f, 0} * sx;
    EXPECT_EQ(root->WorldPosition().y, start.y);
    EXPECT_EQ(PlayedOf("Audio/swim").size(), 1u);
    float leftmost = root->WorldPosition().x;
    double turnedAt = -1;
    double t = 0;
    while (pet->GetState() == States::Form5SwimMid0 && t < 60) {
        Frame(dt);
        t += dt;
        leftmost = std::min(leftmost, root->WorldPosition().x);
        // Keeps the first mirrored frame only. If the frog never turned, the -1 would fail the
        // duration check below.
        if (turnedAt < 0 && picture->flipX) turnedAt = t;
    }
    ExpectLasts(t, 4 / sx, dt);
    ExpectLasts(turnedAt, 2 / sx, dt);
    EXPECT_NEAR(leftmost, start.x - 2.5f / sx, 1e-4);
    // The swim ends at the origin and not at its own offset start, so the landing plays where the
    // pet normally sits.
    EXPECT_EQ(root->WorldPosition(), pet->originPosition);
    EXPECT_FALSE(emitter->IsPlaying());  // the swim sound stopped
    EXPECT_TRUE(picture->flipX);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SwimTimings,
                         testing::Values(SwimCase{"At30fpsFullSize", 30, 1},
                                         SwimCase{"At60fpsFullSize", 60, 1},
                                         SwimCase{"At60fpsHalfSize", 60, 0.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

// The croak on entering, its silencing on leaving, the mirroring at the turn and PlayMusic each
// have to cope with the absent component. The swim keeps its usual 2 s because its timing depends
// on neither.
TEST_F(StateControllerTest, WithoutEmitterOrPictureThePetStillSwimsAndChanges) {
    MakePet(false, false);
    pet->SetDefaultState(States::Form1Idle);
    pet->ChangeState(States::Form5Craw0);
    pet->ChangeState(States::Form1Swim);
    const double t = RunUntil(States::Form1Idle, 1 / 60.0f, 5);
    ExpectLasts(t, 2.0, 1 / 60.0);
    pet->PlayMusic("eat");
    EXPECT_TRUE(Played().empty());
}

TEST_F(StateControllerTest, AClipThatDoesNotLoadLeavesThePlayerOnItsClipButTheStateAndMessageChange) {
    MakePet();
    // SetUp wrote this file, so it is removed again; the cache is emptied so that no loaded copy
    // can stand in for it.
    std::filesystem::remove(folder.Path() / "Animations" / "Form5Win.json");
    Clips::ClearCache();
    pet->SetDefaultState(States::Form5Blink);
    // Gives the player a clip to stay on. This is the default state, hence the ShowUI that comes
    // first in the list.
    pet->ChangeState(States::Form5Blink);
    pet->ChangeState(States::Form5Win);
    EXPECT_EQ(pet->GetState(), States::Form5Win);
    EXPECT_EQ(ClipShown(), "Form5Blink");
    EXPECT_EQ(home->names, (std::vector<std::string>{"ShowUI", "HiddenUI"}));
}

// The built package: every state's clip loads, as the engine reads it, and
// every picture its keys name is there.
TEST(PackagedClips, EveryClipTheStateTableNamesLoadsWithItsPictures) {
    Assets::SetRoot(std::filesystem::path(FROGPET_PACKAGE_DIR) / "assets");
    // Earlier tests load short clips under the same names, so a filled cache would hide the
    // package's own.
    Clips::ClearCache();
    // Created before any clip is loaded, so that errors logged during loading are caught by the
    // check further down.
    LogCapture log;
    World world;
    StateController& pet = world.CreateObject("Body").AddComponent<StateController>();
    ASSERT_EQ(pet.stateDict.size(), static_cast<size_t>(kStateCount));
    // Keyed by clip name, so states that share a clip fall together: 35 states leave 20 entries.
    std::map<std::string, float> lengths;
    for (const auto& [state, name] : pet.stateDict) {
        auto clip = Clips::Load("Animations/" + name);
        ASSERT_NE(clip, nullptr) << StateName(state) << " → " << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_GT(clip->Length(), 0.0f) << name;
        for (const auto& track : clip->Tracks()) {
            // Only picture tracks are checked here; a null picture in one of their keys means the
            // image it names did not load.
            if (track.property != ClipProperty::Picture) continue;
            for (const auto& key : track.keys) EXPECT_NE(key.picture, nullptr) << name;
        }
        lengths[name] = clip->Length();
    }
    // Checked before the lookups below, because operator[] on a map adds a zero entry for an
    // unknown name. That same zero makes an absent idle clip fail its length check.
    EXPECT_EQ(lengths.size(), 20u);
    EXPECT_FALSE(log.HasError()) << (log.Texts().empty() ? "" : log.Texts().front());
    // Idle clips breathe for a few seconds; a jump takes about a second.
    for (const char* idle : {"Form1Idle", "Form2Idle", "Form3Idle", "Form4Idle", "Form5Blink", "Form5Sad"}) {
        EXPECT_GE(lengths[idle], 2.5f) << idle;
    }
    // Accepts 0.7 to 1.3 s.
    EXPECT_NEAR(lengths["Form5Jump"], 1.0f, 0.3f);
    Assets::ResetRoot();
    Clips::ClearCache();
}

}  // namespace
}  // namespace fp
