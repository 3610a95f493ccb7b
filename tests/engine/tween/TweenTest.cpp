// Tweens and sequences advanced by the frame loop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

// Tweens are made on objects of a test world and moved on by calling Frame with chosen times, so
// each value can be worked out from the clock. TweenValue binds a tween to a plain float through a
// getter and a setter, with `box` as the target that decides how long it may live. The tests go
// from single tweens to sequences, then to what ends a tween early: its target's destruction,
// Kill, or a World without services.
class TweenTest : public test::TestScene {
protected:
    SceneObject& box = world.CreateObject("ContentBox");
    float value = 0;  // an outside value, for tweens bound to `box` by getter and setter
    TweenOf<float> TweenValue(float end, float seconds) {
        return Tweens::To<float>(
            box, [this] { return value; }, [this](const float& v) { value = v; }, end, seconds);
    }
};

TEST_F(TweenTest, TheStartValueIsAppliedAtOnce) {
    // From writes the start value itself, so the object doesn't show its old scale until the first
    // frame.
    Tweens::Scale(box, Vector3::One(), 0.25f).From({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(box.transform.localScale, (Vector3{0.5f, 0.5f, 0.5f})) << "before any frame";
}

TEST_F(TweenTest, ItRunsWithTheDefaultEaseAndCompletesOnce) {
    int completed = 0;
    TweenValue(100, 0.25f).OnComplete([&] { ++completed; });
    Frame(0.125f);  // halfway
    EXPECT_NEAR(value, 75, 1e-3f) << "ease-out quad: 1 − (1 − ½)² of the way";
    EXPECT_EQ(completed, 0);
    // 20 frames of 1/60 s go well past the 0.125 s that remain, so a completion that ran twice
    // would be counted.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(value, 100);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ItCompletesWhenTheFrameTimesReachTheDuration) {
    // 15 frames of 1/60 s make 0.25 s, though the float sum falls short by a hair.
    int completedAt = 0;
    auto t = TweenValue(1, 0.25f).SetEase(Ease::Linear);
    t.OnComplete([&] { completedAt = static_cast<int>(world.FrameCount()); });
    for (int i = 0; i < 20; ++i) Frame();
    // Adding 1/60 fifteen times in floats can end just under 0.25. An exact comparison would then
    // finish one frame late, at 16.
    EXPECT_EQ(completedAt, 15);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, AStartValueIsReadWhenItStartsAfterItsDelay) {
    // The getter is called when the delay ends, not when the tween is made. After 0.15 s the tween
    // has run for 0.05 of its 0.1 s, halfway from 5 to 10, which is 7.5. A start read at creation
    // would be 0 and give 5.
    TweenValue(10, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
    value = 5;                            // before the delay ends: this is where it starts from
    for (int i = 0; i < 9; ++i) Frame();  // 0.15 s: halfway
    EXPECT_NEAR(value, 7.5f, 1e-4f);
}

TEST_F(TweenTest, AZeroDurationTweenLandsInTheFrameItWasMadeIn) {
    struct Maker : Component {
        float bar = 0.7f;
        // OnUpdate comes before the tween step of the same frame, so a tween made here is still
        // advanced in that frame. It works on the field itself and has the component as its
        // target.
        void OnUpdate() override { Tweens::To(*this, bar, 0, 0); }
    };
    auto& m = world.CreateObject("Bar").AddComponent<Maker>();
    Frame();
    EXPECT_EQ(m.bar, 0) << "set in the same frame's tween step";
}

TEST_F(TweenTest, JoinedTweensRunAtTheSameTime) {
    auto& image = box.AddComponent<Image>();
    image.color = {1, 1, 1, 1};
    bool done = false;
    // Append puts a tween after what the sequence already holds; Join starts one together with the
    // tween just appended.
    Tweens::NewSequence(box)
        .Append(Tweens::Scale(box, {0.1f, 0.1f, 0.1f}, 0.25f).From(Vector3::One()).SetEase(Ease::Linear))
        .Join(Tweens::To(image, image.color, Color::Clear(), 0.25f).SetEase(Ease::Linear))
        .OnComplete([&] { done = true; });
    // Six frames add up to 0.125 s of 0.25. The scale is then halfway from 1 to 0.1, at 0.55, and
    // alpha halfway from 1 to 0.
    for (int i = 0; i < 6; ++i) Frame(0.125f / 6);  // halfway
    EXPECT_NEAR(box.transform.localScale.x, 0.55f, 1e-4f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_FALSE(done);
    for (int i = 0; i < 6; ++i) Frame(0.125f / 6);
    EXPECT_NEAR(box.transform.localScale.x, 0.1f, 1e-6f);
    // The last step sets the end value exactly, so no tolerance is needed.
    EXPECT_EQ(image.color, Color::Clear());
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, AppendedPartsAndIntervalsFollowEachOther) {
    std::vector<std::string> events;
    auto seq = Tweens::NewSequence(box);
    seq.Append(TweenValue(1, 0.35f).OnComplete([&] { events.push_back("shown"); }))
        .AppendInterval(1)
        .AppendCallback([&] { events.push_back("fade"); })
        .Append(TweenValue(0.1f, 0.8f))
        .OnComplete([&] { events.push_back("hidden"); });
    // 0.35 + 1 + 0.8 = 2.15; the callback takes no time. "shown" is therefore due at 0.35 s,
    // "fade" at 1.35 s and "hidden" at 2.15 s, and the frames below step across these moments.
    EXPECT_NEAR(seq.Duration(), 2.15f, 1e-6f);
    Frame(0.3f);
    EXPECT_TRUE(events.empty());
    Frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"shown"}));
    EXPECT_EQ(value, 1);
    Frame(0.9f);  // 1.3 s: still waiting
    EXPECT_EQ(value, 1);
    Frame(0.1f);  // 1.4 s: the fade began
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "fade"}));
    // The second tween reads its start when its turn comes, so it goes down from 1 and not up from
    // the 0 that held when it was made.
    EXPECT_LT(value, 1);
    Frame(1);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "fade", "hidden"}));
    EXPECT_NEAR(value, 0.1f, 1e-6f);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    bool completed = false;
    int writes = 0;
    auto t = Tweens::To<float>(
        box, [] { return 0.0f; }, [&](const float&) { ++writes; }, 1, 1);
    t.OnComplete([&] { completed = true; });
    Frame();
    // Counted before the destruction, so that the writes made after it can be told apart.
    const int before = writes;
    box.Destroy();
    Frame();  // still there in this frame
    Frame();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(services.GetTweens().ActiveCount(), 0u);
    for (int i = 0; i < 100; ++i) Frame();
    // Destroy takes effect at the end of a frame, so the next frame still writes once. The hundred
    // after it would outlast the tween's 1 s if it were still running.
    EXPECT_EQ(writes, before + 1) << "never written once the target is gone";
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ATweenOnAComponentFieldDiesWithTheComponentsObject) {
    SceneObject& bubble = world.CreateObject("Bubble");
    auto& image = bubble.AddComponent<Image>();
    // The tween refers to a field inside the component. If it outlived the object, it would write
    // to freed memory.
    auto t = Tweens::To(image, image.color.a, 0.1f, 0.8f);
    bubble.Destroy();
    Frame();
    Frame();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    bool completed = false;
    auto t = TweenValue(10, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    t.Kill();
    Frame(0.1f);
    // Three frames of 0.1 s take a linear tween to 3 of 10. The fourth, after the kill, changes
    // nothing.
    EXPECT_NEAR(value, 3, 1e-4f);
    EXPECT_FALSE(completed);

    auto u = TweenValue(20, 1).OnComplete([&] { completed = true; });
    Frame(0.1f);
    // With true, Kill sets the end value and runs the completion callback at once, without waiting
    // for a frame.
    u.Kill(true);
    EXPECT_EQ(value, 20);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, KillingByTargetReachesIntoSequences) {
    SceneObject& other = world.CreateObject("Other");
    float otherValue = 0;
    auto seq = Tweens::NewSequence(other);
    seq.Append(Tweens::To<float>(
                   box, [] { return 0.0f; }, [&](const float& v) { value = v; }, 1, 1))
        .Join(Tweens::To<float>(
            other, [] { return 0.0f; }, [&](const float& v) { otherValue = v; }, 1, 1));
    TweenValue(5, 1);
    // The two are the tween inside the sequence and the single one made just above. The sequence's
    // own target is `other`, so it lives on with its second tween.
    EXPECT_EQ(Tweens::Kill(box), 2);
    // 70 frames of 1/60 s are about 1.17 s, enough for the 1 s tween that is left to finish.
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(otherValue, 1);
}

TEST_F(TweenTest, TimeLeftAtCompletionCarriesIntoTheNextLink) {
    // Each link made in the previous one's completion: the chain keeps to
    // the clock instead of losing the rest of a frame per link.
    int links = 0;
    // The function refers to itself and to the counter by reference, so both must stay alive while
    // frames run. It stops the chain at the tenth completion.
    std::function<void()> next = [&] {
        if (++links == 10) return;
        TweenValue(static_cast<float>(links + 1), 0.1f).SetEase(Ease::Linear).OnComplete(next);
    };
    TweenValue(1, 0.1f).SetEase(Ease::Linear).OnComplete(next);
    for (int i = 0; i < 14; ++i) Frame(0.07f);  // 0.98 s
    // 0.98 s holds nine whole links of 0.1 s, and the tenth has gone 0.08 s of its way from 9 to
    // 10, which is 9.8. If each link began anew at a frame's start, it would need two frames of
    // 0.07 s, and 14 frames would finish just seven.
    EXPECT_EQ(links, 9);
    EXPECT_NEAR(value, 9.8f, 1e-3f);
    Frame(0.07f);
    EXPECT_EQ(links, 10);
}

TEST_F(TweenTest, WithoutServicesNothingRunsAndThatIsLogged) {
    LogCapture log;
    // The fixture's services belong to its own world, so this one has none.
    World bare;
    SceneObject& o = bare.CreateObject("O");
    auto t = Tweens::Scale(o, Vector3::One(), 1).From({2, 2, 2});
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(o.transform.localScale, (Vector3{2, 2, 2})) << "a start value is still set";
    EXPECT_TRUE(log.Contains("no engine services for this World: the tween does not run"));
}

}  // namespace
}  // namespace fp
