// The pet's clip player on a real World: play counts against its own timer,
// replays, the completion callback, pause and resume, layered clips, and
// the equality of the states it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/anim/Clip.hpp"
#include "engine/anim/ClipGraph.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/core/Time.hpp"
#include "pet/AnimationState.hpp"
#include "pet/SimpleAnimator.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

// Each clip raises its object by 1 over its length.
std::string Rise(float seconds) {
    // to_string writes the length with six decimals, such as 2.000000, which is valid JSON. The
    // second key sits exactly at the clip's end, so the height is the share of the clip played:
    // 0.75 at 1.5 s of 2.
    return R"({ "length": )" + std::to_string(seconds) +
           R"(, "tracks": [{ "property": "position.y", "keys": [[0, 0], [)" + std::to_string(seconds) +
           R"(, 1]] }] })";
}

class SimpleAnimatorTest : public test::TestScene {
protected:
    void SetUp() override {
        // The cache is keyed by clip name, so it is emptied after the root changes; otherwise a
        // clip loaded earlier under the same name could be returned in place of the one written
        // here.
        Assets::SetRoot(folder.Path());
        Clips::ClearCache();
        folder.Write("Animations/Two.json", Rise(2));
        folder.Write("Animations/One.json", Rise(1));
        // Sways sideways by 2 over 3 s, from x = 4.
        folder.Write(
            "Animations/Sway.json",
            R"({ "length": 3, "tracks": [{ "property": "position.x", "keys": [[0, 4], [3, 6]] }] })");
        body = &world.CreateObject("Body");
        player = &body->AddComponent<SimpleAnimator>();
        // Records the game time of each callback, so a test can check both how often and when it
        // came.
        player->animationCompleteDelegate = [this] { completions.push_back(world.GameTime()); };
    }
    void TearDown() override {
        // Undoes the root and drops the cached clips, so that the next test does not see clips
        // from this temporary folder.
        Assets::ResetRoot();
        Clips::ClearCache();
    }
    static std::shared_ptr<const Clip> Load(const char* name) {
        return Clips::Load(std::string("Animations/") + name);
    }
    // Frames of dt until `seconds` of frame time have passed.
    void Run(float seconds, float dt = 0.25f) {
        // Comparing with half a frame less than the target keeps rounding in the sum from adding
        // or losing a frame. For 1.5 s at 0.25 the loop runs six times, the last with t at 1.25.
        for (float t = 0; t < seconds - dt / 2; t += dt) Frame(dt);
    }
    // The output's source is either one clip node or a layer mixer; for a mixer this returns null.
    // It can be called right after a play request, before any frame. A replay puts in a new node,
    // so a changed pointer marks a restart.
    std::shared_ptr<ClipNode> ShownNode() const {
        auto* s = std::get_if<std::shared_ptr<ClipNode>>(&player->graphOutput->Source());
        return s ? *s : nullptr;
    }
    // The clip player's own lines, in order.
    static std::vector<std::string> PlayerLines(const LogCapture& log) {
        // Keeps the lines with the player's three prefixes, so other logging cannot disturb the
        // exact comparisons.
        std::vector<std::string> out;
        for (const auto& t : log.Texts()) {
            if (t.starts_with("PlayAnimationClip") || t.starts_with("loop = ") || t.starts_with("play loop "))
                out.push_back(t);
        }
        return out;
    }

    test::TempFolder folder;
    SceneObject* body = nullptr;
    SimpleAnimator* player = nullptr;
    std::vector<double> completions;  // game time of each callback, seconds
};

struct OnceCase {
    const char* name;
    float dt;    // seconds per frame
    int frames;  // the frame at which 2 s have been subtracted
};
class PlayOnce : public SimpleAnimatorTest, public testing::WithParamInterface<OnceCase> {};

TEST_P(PlayOnce, CallsBackOnceAtTheFrameThatUsesUpTheLength) {
    LogCapture log;
    player->PlayAnimationClip(Load("Two"), 1, 1);
    // Stops one frame short of the length, where no callback may have come yet. The next frame
    // brings it, and the 20 after that show that it does not repeat.
    for (int i = 1; i < GetParam().frames; ++i) Frame(GetParam().dt);
    EXPECT_TRUE(completions.empty());
    Frame(GetParam().dt);
    EXPECT_EQ(completions.size(), 1u);
    for (int i = 0; i < 20; ++i) Frame(GetParam().dt);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(PlayerLines(log), (std::vector<std::string>{"PlayAnimationClip Two", "loop = 0 after loop--"}));
    EXPECT_EQ(player->currentLoop, 0);
    // The last node still plays; only the timer has stopped acting.
    EXPECT_TRUE(player->playing);
    EXPECT_TRUE(player->graph->IsPlaying());
}

// The frame count is the length of 2 s divided by the frame time, rounded up. At 0.3 s six frames
// use 1.8 s and the seventh passes 2; a single frame of 3 s still gives just one callback.
INSTANTIATE_TEST_SUITE_P(FrameTimes, PlayOnce,
                         testing::Values(OnceCase{"Quarter", 0.25f, 8}, OnceCase{"Overshooting", 0.3f, 7},
                                         OnceCase{"Exact", 2, 1}, OnceCase{"Long", 3, 1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SimpleAnimatorTest, ThreePlaysReplayAtEachLengthAndCallBackAfterTheLast) {
    LogCapture log;
    player->PlayAnimationClip(Load("One"), 3, 1);
    std::vector<double> restarts;
    auto shown = ShownNode();
    // Runs for 6 s, twice the length of the three plays, so a surplus replay or callback would be
    // caught.
    for (int i = 0; i < 24; ++i) {
        Frame(0.25f);
        if (ShownNode() != shown) restarts.push_back(world.GameTime());
        shown = ShownNode();
    }
    // The length runs out at 1, 2 and 3 s: the first two replay, the third calls back. Exact
    // comparison works because multiples of 0.25 have no rounding error in binary.
    EXPECT_EQ(restarts, (std::vector<double>{1, 2}));
    EXPECT_EQ(completions, (std::vector<double>{3}));
    EXPECT_EQ(PlayerLines(log),
              (std::vector<std::string>{"PlayAnimationClip One", "loop = 2 after loop--", "play loop One",
                                        "loop = 1 after loop--", "play loop One", "loop = 0 after loop--"}));
}

TEST_F(SimpleAnimatorTest, ForeverAtHalfSpeedRestartsEveryLengthShowingHalfTheClip) {
    player->PlayAnimationClip(Load("One"), -1, 0.5f);
    int restarts = 0;
    float highest = 0;
    auto shown = ShownNode();
    EXPECT_FLOAT_EQ(shown->Speed(), 0.5f);
    for (int i = 0; i < 40; ++i) {
        Frame(0.25f);
        if (ShownNode() != shown) ++restarts;
        shown = ShownNode();
        // Each replay creates a new node, which has to be given the speed again.
        EXPECT_FLOAT_EQ(shown->Speed(), 0.5f);
        highest = std::max(highest, body->transform.localPosition.y);
    }
    // The timer counts plain frame time against the clip's length and ignores the speed, so 10 s
    // give 10 restarts of a 1 s clip. At half speed each play gets only halfway.
    EXPECT_EQ(restarts, 10);
    EXPECT_TRUE(completions.empty());
    // A negative count is not decremented; it stays -1 and so replays without end.
    EXPECT_EQ(player->currentLoop, -1);
    // Half of a clip that rises by 1: never past 0.5.
    EXPECT_LE(highest, 0.5f);
    // The last frame before a restart shows at least 0.75 s of play, which at half speed is 0.375.
    // Whether 0.5 itself appears depends on whether the restart comes before the pose is applied.
    EXPECT_GE(highest, 0.375f);
}

TEST_F(SimpleAnimatorTest, ZeroPlaysPlaysOnceAndNeverCallsBack) {
    LogCapture log;
    player->PlayAnimationClip(Load("One"), 0, 1);
    Run(5);
    EXPECT_TRUE(completions.empty());
    // With a count of 0 the timer does nothing when the length runs out: no decrement line, no
    // replay and no callback.
    EXPECT_EQ(PlayerLines(log), (std::vector<std::string>{"PlayAnimationClip One"}));
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 1);  // held at its end
}

// The replacement starts at 1.5 s with a 1 s clip, so one play calls back at 2.5 and two plays at
// 3.5. Without a value no callback is expected.
struct ReplaceCase {
    const char* name;
    int newLoop;
    std::optional<double> callbackAt;  // game time, seconds
};
class NewRequest : public SimpleAnimatorTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(NewRequest, CancelsTheCallbackOfThePlayItReplaces) {
    player->PlayAnimationClip(Load("Two"), 1, 1);
    Run(1.5f);
    player->PlayAnimationClip(Load("One"), GetParam().newLoop, 1);
    // Passes 2 s, where the replaced play would have called back. Comparing the full list of times
    // also rules out that extra call.
    Run(6);
    if (GetParam().callbackAt) {
        EXPECT_EQ(completions, (std::vector<double>{*GetParam().callbackAt}));
    } else {
        EXPECT_TRUE(completions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, NewRequest,
                         testing::Values(ReplaceCase{"Forever", -1, std::nullopt},
                                         ReplaceCase{"NoCallback", 0, std::nullopt},
                                         ReplaceCase{"Once", 1, 2.5}, ReplaceCase{"Twice", 2, 3.5}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SimpleAnimatorTest, APauseDelaysTheCallbackByItsLength) {
    player->PlayAnimationClip(Load("Two"), 1, 1);
    Run(1);
    const float shownAtStop = body->transform.localPosition.y;
    player->StopAnimaiton();
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(player->graph->IsPlaying());
    Run(5);
    EXPECT_TRUE(completions.empty());
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, shownAtStop);  // the graph froze too
    player->ContinueAnimation();
    EXPECT_TRUE(player->graph->IsPlaying());
    Run(2);
    // One second was played before the pause and one was left after it: 1 + 5 + 1 = 7. The wait
    // itself does not use up the clip.
    EXPECT_EQ(completions, (std::vector<double>{7}));
}

TEST_F(SimpleAnimatorTest, LayeredClipsAddToTheFirstAndTheFirstSetsTheTimer) {
    LogCapture log;
    player->PlayAnimationClips({Load("Two"), Load("Sway")}, 1, 1);
    ASSERT_EQ(player->count, 2);
    ASSERT_EQ(player->clipInputs.size(), 2u);
    ASSERT_TRUE(player->layerMixer);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<LayerMixer>>(player->graphOutput->Source()));
    const auto& layers = player->layerMixer->Layers();
    // The first layer sets the pose and the later one is added on top. Were the first additive
    // too, there would be no base pose.
    EXPECT_FALSE(layers[0].additive);
    EXPECT_TRUE(layers[1].additive);
    EXPECT_EQ(layers[1].node, player->clipInputs[1]);
    EXPECT_EQ(player->currentClip->Name(), "Two");

    Run(1.5f);
    // Two's rise, and Sway's offset from its first key added to x's rest value 0.
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.75f);
    // At 1.5 s Sway is at 5, halfway from 4 to 6. Its offset from the first key is 1, and the rest
    // value is 0, so x is 1 and not 5.
    EXPECT_FLOAT_EQ(body->transform.localPosition.x, 1);
    Run(0.5f);
    // The timer uses the first clip's 2 s, not Sway's 3 s, and the log also names the first clip
    // alone.
    EXPECT_EQ(completions, (std::vector<double>{2}));
    EXPECT_EQ(PlayerLines(log),
              (std::vector<std::string>{"PlayAnimationClips Two", "loop = 0 after loop--"}));
}

TEST_F(SimpleAnimatorTest, AbsentClipsAreIgnoredAndThePlayGoesOn) {
    player->PlayAnimationClip(Load("Two"), 1, 1);
    const auto state = player->currentState;
    Run(1);
    LogCapture log;
    // The requests cover a clip that fails to load, an empty list, a list of nulls, a null state
    // and a state without clips. They have to be rejected before the loop count, speed, state or
    // timer is touched.
    player->PlayAnimationClip(Load("Missing"), -1, 2);
    player->PlayAnimationClips({}, -1, 2);
    player->PlayAnimationClips({nullptr, nullptr}, -1, 2);
    player->PlayAnimationImmediately(nullptr);
    player->PlayAnimationImmediately(std::make_shared<AnimationState>());
    EXPECT_TRUE(PlayerLines(log).empty());
    EXPECT_EQ(player->currentState, state);
    EXPECT_EQ(player->currentLoop, 1);
    EXPECT_FLOAT_EQ(player->currentSpeed, 1);
    Run(1);
    // The callback still comes at 2 s. Had a rejected request restarted the timer at 1 s, it would
    // have come later or not at all.
    EXPECT_EQ(completions, (std::vector<double>{2}));
}

TEST_F(SimpleAnimatorTest, AFinishedPlayWithoutACallbackSimplyEnds) {
    // The delegate is optional, so the player has to check it before the call when the last play
    // ends.
    player->animationCompleteDelegate = nullptr;
    player->PlayAnimationClip(Load("One"), 1, 1);
    Run(3);
    EXPECT_EQ(player->currentLoop, 0);
}

TEST_F(SimpleAnimatorTest, TheGraphIsBuiltOnTheFirstFrameAndDrivesTheObjectsAnimator) {
    SceneObject& other = world.CreateObject("Other");
    // Added before the player, which then has to use this Animator. The count below shows that no
    // second one was created on the object.
    auto& animator = other.AddComponent<Animator>();
    auto& otherPlayer = other.AddComponent<SimpleAnimator>();
    // Adding the component does not build the graph; that waits for the first frame, or for a play
    // request if one comes earlier.
    EXPECT_FALSE(otherPlayer.inited);
    Frame(0.25f);
    ASSERT_TRUE(otherPlayer.inited);
    EXPECT_EQ(otherPlayer.graph->Name(), "SimpleAnimator");
    EXPECT_EQ(otherPlayer.graphOutput->Name(), "Animation");
    EXPECT_EQ(otherPlayer.graphOutput->Target(), &animator);
    EXPECT_EQ(animator.Graph(), otherPlayer.graph);
    std::vector<Animator*> animators;
    other.GetComponentsInChildren(animators);
    EXPECT_EQ(animators.size(), 1u);
    // Without one of its own the object was given one at creation.
    EXPECT_EQ(player->graphOutput->Target(), body->GetComponent<Animator>());
    // Idle: no clip yet, the timer does nothing.
    Run(2);
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(completions.empty());
}

TEST_F(SimpleAnimatorTest, AClipThatHidesItsOwnObjectEndsThePlaySafely) {
    folder.Write(
        "Animations/Vanish.json",
        R"({ "length": 1, "tracks": [{ "property": "active", "keys": [[0, true], [0.5, false]] }] })");
    player->PlayAnimationClip(Load("Vanish"), -1, 1);
    // The clip switches its object off at 0.5 s, while its own graph is being evaluated. Disabling
    // destroys that graph, so the player must not touch it in the rest of the frame.
    Run(1);
    EXPECT_FALSE(body->ActiveSelf());
    EXPECT_EQ(player->graph, nullptr);
    // The count is endless, so a timer that still ran would try to replay here on a graph that is
    // gone.
    Run(1);
    EXPECT_TRUE(completions.empty());
}

TEST_F(SimpleAnimatorTest, DisablingTheObjectDestroysTheGraph) {
    player->PlayAnimationClip(Load("Two"), 1, 1);
    Frame(0.25f);
    auto* animator = body->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // A weak pointer keeps nothing alive, so it expires only when the player, the Animator and any
    // other holder have let the graph go.
    std::weak_ptr<ClipGraph> graph = player->graph;
    body->SetActive(false);
    // Checked with no frame in between: the cleanup happens inside SetActive itself.
    EXPECT_FALSE(player->inited);
    EXPECT_EQ(player->graph, nullptr);
    EXPECT_TRUE(graph.expired());
    EXPECT_EQ(animator->Graph(), nullptr);
}

// Clips made in code: only their names matter to a state's equality.
std::shared_ptr<const Clip> Named(const char* name) {
    // A new clip object is made for each call, so two states with the same names hold different
    // pointers and can be equal only by name.
    return std::make_shared<const Clip>(name, 1, std::vector<ClipTrack>{});
}

// Keeps two cases apart: no list gives an absent state, while an empty list gives a present state
// without clips.
std::optional<AnimationState> StateOf(std::optional<std::vector<const char*>> names) {
    if (!names) return std::nullopt;
    AnimationState s;
    for (const char* n : *names) s.clips.push_back(Named(n));
    return s;
}

struct EqualityCase {
    const char* name;
    std::optional<std::vector<const char*>> left;  // none: an absent state
    std::optional<std::vector<const char*>> right;
    bool equal;
};
class StateEquality : public testing::TestWithParam<EqualityCase> {};

TEST_P(StateEquality, ComparesTheSetsOfClipNames) {
    const auto left = StateOf(GetParam().left);
    const auto right = StateOf(GetParam().right);
    // The pointers refer to the optionals above, which outlive the comparisons; an absent state
    // becomes null.
    const AnimationState* a = left ? &*left : nullptr;
    const AnimationState* b = right ? &*right : nullptr;
    EXPECT_EQ(AnimationState::Equals(a, b), GetParam().equal);
    // Both orders are checked, since a test that one set contains the other would pass in one
    // direction for A against A and B.
    EXPECT_EQ(AnimationState::Equals(b, a), GetParam().equal);
    // The operators take references, so they can be tried only when both states are present.
    if (a && b) {
        EXPECT_EQ(*a == *b, GetParam().equal);
        EXPECT_EQ(*a != *b, !GetParam().equal);
    }
}

using Names = std::vector<const char*>;
// {B, A, A} equals {A, B} although the lists hold three and two entries, so comparing sizes first
// would be wrong. An empty state differs from an absent one, while two absent states are equal.
INSTANTIATE_TEST_SUITE_P(
    Table, StateEquality,
    testing::Values(EqualityCase{"OrderAndRepetitionDoNotMatter", Names{"A", "B"}, Names{"B", "A", "A"},
                                 true},
                    EqualityCase{"Same", Names{"A"}, Names{"A"}, true},
                    EqualityCase{"OneNameMore", Names{"A"}, Names{"A", "B"}, false},
                    EqualityCase{"SameCountOtherName", Names{"A", "B"}, Names{"A", "C"}, false},
                    EqualityCase{"BothEmpty", Names{}, Names{}, true},
                    EqualityCase{"PresentAndAbsent", Names{"A", "B"}, std::nullopt, false},
                    EqualityCase{"EmptyAndAbsent", Names{}, std::nullopt, false},
                    EqualityCase{"BothAbsent", std::nullopt, std::nullopt, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace fp
