/*
 * Runs the pet's states by pairing a state machine with the clip player. ChangeState is the hub:
 * it passes the state to the machine, whose bound steps start sounds and routines, then starts the
 * matching clip and messages the home panel. A one-shot clip reports its end to
 * AnimationCompletion, which picks the follow-up state. Swim clips loop and never report, so the
 * swim routines request the next state themselves. Every swim is measured from originPosition,
 * which is stored once at creation.
 */
#include "pet/StateController.hpp"

#include <algorithm>
#include <utility>

#include "engine/anim/Clip.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"

namespace fp {

namespace {

// a + (b - a) t, t held to [0, 1].
Vector3 Interpolate(Vector3 a, Vector3 b, float t) {
    // The clamp lets callers pass a remaining time that has dropped below zero: -0.01 counts as 0
    // and lands exactly on a.
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

// Compares by enum order, so a state declared between Form1LevelUp and Form5LevelUp counts as a
// level-up too.
bool IsLevelUp(States s) {
    return s >= States::Form1LevelUp && s <= States::Form5LevelUp;
}

}  // namespace

// Looping states stay until something else asks for a change. The others play once and then go
// through AnimationCompletion. Form0Idle is among those, so as the default state it keeps going by
// being requested again after each play.
int StateController::PlaysOf(States state) {
    switch (state) {
        case States::Form1Idle:
        case States::Form2Idle:
        case States::Form3Idle:
        case States::Form4Idle:
        case States::Form5Blink:
        case States::Form5Sad:
        case States::Form1Sad:
        case States::Form2Sad:
        case States::Form3Sad:
        case States::Form4Sad:
        case States::Form1Swim:
        case States::Form2Swim:
        case States::Form3Swim:
        case States::Form4Swim:
        case States::Form5SwimMid0:
            return -1;
        default:
            return 1;
    }
}

// A tadpole's sad and feed states reuse its swim clip, and the speed tells them apart: half for
// sad, 1.3 for feed. The frog has separate clips for both and runs them at 1.
float StateController::SpeedOf(States state) {
    switch (state) {
        case States::Form1Sad:
        case States::Form2Sad:
        case States::Form3Sad:
        case States::Form4Sad:
            return 0.5f;
        case States::Form1Feed:
        case States::Form2Feed:
        case States::Form3Feed:
        case States::Form4Feed:
            return 1.3f;
        default:
            return 1;
    }
}

bool StateController::IsFeed(States state) {
    switch (state) {
        case States::Form1Feed:
        case States::Form2Feed:
        case States::Form3Feed:
        case States::Form4Feed:
        case States::Form5Feed:
            return true;
        default:
            return false;
    }
}

void StateController::OnCreate() {
    // The player must already be on the object at this point. Otherwise the reference stays unset,
    // no clip is started and no completion arrives.
    if (auto* player = Owner().GetComponent<SimpleAnimator>()) {
        simpleAnimator.Set(player);
        player->animationCompleteDelegate = [this] { AnimationCompletion(); };
    }
    soundEmitter.Set(Owner().GetComponent<SoundEmitter>());

    // Steps are bound by text, the state's name plus _Enter, _Exit or _Finally, so renaming a
    // state means changing the strings below as well.
    fsm = std::make_unique<StateMachine<States>>(*this, StateNameList());
    static constexpr std::pair<const char*, const char*> kCroaks[] = {
        {"Form5Craw0", "Audio/frog1"}, {"Form5Craw1", "Audio/frog2"}, {"Form5Craw2", "Audio/frog3"}};
    for (const auto& [craw, croak] : kCroaks) {
        const char* path = croak;
        // The croak loops while the state lasts, and the exit step is what silences it. The
        // captured pointer leads to a string literal, so it stays valid after the loop.
        fsm->Bind(std::string(craw) + "_Enter", [this, path] { StartLoopSound(path); });
        fsm->Bind(std::string(craw) + "_Exit", [this] { StopSound(); });
    }
    for (const char* swim : {"Form1Swim", "Form2Swim", "Form3Swim", "Form4Swim"}) {
        fsm->BindRoutine(std::string(swim) + "_Enter", [this] { return TadpoleSwim(); });
    }
    fsm->BindRoutine("Form5SwimStart_Enter", [this] { return SwimStartSplash(); });
    fsm->BindRoutine("Form5SwimMid0_Enter", [this] { return FrogSwim(); });
    fsm->Bind("Form5SwimEnd_Enter", [] {});
    fsm->Bind("Form5SwimEnd_Finally", [this] { Mirror(false); });
    for (const char* feed : {"Form1Feed", "Form2Feed", "Form3Feed", "Form4Feed"}) {
        fsm->BindRoutine(std::string(feed) + "_Enter", [this] { return FeedGulp(kTadpoleFeedGulp); });
    }
    fsm->BindRoutine("Form5Feed_Enter", [this] { return FeedGulp(kFrogFeedGulp); });

    // Several states may share a clip and differ in play count or speed. A state without an entry
    // still reaches the machine and the panel, but the clip already playing goes on.
    stateDict = {
        {States::Form0Idle, "Form0Idle"},
        {States::Form1Idle, "Form1Idle"},
        {States::Form1Feed, "Form1Swim"},
        {States::Form1Sad, "Form1Swim"},
        {States::Form1Swim, "Form1Swim"},
        {States::Form2Idle, "Form2Idle"},
        {States::Form2Feed, "Form2Swim"},
        {States::Form2Sad, "Form2Swim"},
        {States::Form2Swim, "Form2Swim"},
        {States::Form3Idle, "Form3Idle"},
        {States::Form3Feed, "Form3Swim"},
        {States::Form3Sad, "Form3Swim"},
        {States::Form3Swim, "Form3Swim"},
        {States::Form4Idle, "Form4Idle"},
        {States::Form4Feed, "Form4Swim"},
        {States::Form4Sad, "Form4Swim"},
        {States::Form4Swim, "Form4Swim"},
        {States::Form5Blink, "Form5Blink"},
        {States::Form5Sad, "Form5Sad"},
        {States::Form5Craw0, "Form5Craw"},
        {States::Form5Craw1, "Form5Craw"},
        {States::Form5Craw2, "Form5Craw"},
        {States::Form5Feed, "Form5Feed"},
        {States::Form5PreyOn, "Form5PreyOn"},
        {States::Form5SwimStart, "Form5SwimStart"},
        {States::Form5SwimMid0, "Form5SwimMid0"},
        {States::Form5SwimEnd, "Form5SwimEnd"},
        {States::Form5Win, "Form5Win"},
        {States::Form5Jump, "Form5Jump"},
        {States::Smoke, "Smoke"},
        {States::Form1LevelUp, "Form1Swim"},
        {States::Form2LevelUp, "Form2Swim"},
        {States::Form3LevelUp, "Form3Swim"},
        {States::Form4LevelUp, "Form4Swim"},
        {States::Form5LevelUp, "Form5Feed"},
    };

    originPosition = Root().WorldPosition();
}

// A body without a parent is moved itself.
SceneObject& StateController::Root() const {
    SceneObject* parent = Owner().Parent();
    return parent ? *parent : Owner();
}

std::optional<States> StateController::GetState() const {
    return fsm ? fsm->Current() : std::nullopt;
}

// With Form2Idle as default, Form2Feed plays the Form2Swim clip once at 1.3 and sends ShowUI,
// while Form2Swim loops the same clip at speed 1 and sends HiddenUI.
void StateController::ChangeState(States state) {
    if (fsm) fsm->Change(state);
    if (auto it = stateDict.find(state); it != stateDict.end()) {
        if (SimpleAnimator* player = simpleAnimator.Get()) {
            player->PlayAnimationClip(Clips::Load("Animations/" + it->second), PlaysOf(state),
                                      SpeedOf(state));
        }
    } else {
        Log::Info("找不到动画状态{0}", static_cast<int32_t>(state));
    }
    SendToMailbox(MessageMailbox::HomePanel,
                  state == _defaultState || IsFeed(state) ? MessageName::ShowUI : MessageName::HiddenUI);
}

void StateController::AnimationCompletion() {
    const std::optional<States> now = GetState();
    // An empty state compares unequal here and falls through to the default state. A level-up
    // takes two steps to get there: Form3LevelUp ends in Smoke, and Smoke, not being a level-up,
    // ends in the default.
    if (now == States::Form5SwimStart) {
        ChangeState(States::Form5SwimMid0);
        return;
    }
    if (now && IsLevelUp(*now)) {
        ChangeState(States::Smoke);
        return;
    }
    ChangeState(_defaultState);
    // ChangeState has already sent ShowUI for the default state, so the panel receives it twice in
    // a row here.
    SendToMailbox(MessageMailbox::HomePanel, MessageName::ShowUI);
}

void StateController::PlayMusic(const std::string& name) {
    SoundEmitter* emitter = soundEmitter.Get();
    if (!emitter) return;
    emitter->clip = Sounds::Load("Audio/" + name);
    // The emitter is shared with the looping sounds, so the flag is set on each play rather than
    // assumed.
    emitter->loop = false;
    emitter->Play();
}

void StateController::StartLoopSound(const char* path) {
    SoundEmitter* emitter = soundEmitter.Get();
    if (!emitter) return;
    emitter->clip = Sounds::Load(path);
    emitter->loop = true;
    emitter->Play();
}

void StateController::StopSound() {
    SoundEmitter* emitter = soundEmitter.Get();
    if (!emitter) return;
    emitter->clip = nullptr;
    // SwimStartSplash does not set this flag and relies on it having been cleared here.
    emitter->loop = false;
    emitter->Stop();
}

void StateController::Mirror(bool mirrored) {
    if (auto* picture = Owner().GetComponent<PictureRenderer>()) picture->flipX = mirrored;
}

Routine StateController::SwimGoBack() {
    // Out 1.5 units to the left in one second, back in one, along the line
    // a tadpole rests on (1.5 units above the root's origin).
    float goDuraion = 1;
    float backDuraion = 1;
    const Vector3 offset{0, 1.5f, 0};
    const Vector3 rest = originPosition + offset;
    const Vector3 target = rest + Vector3{-1.5f, 0, 0};
    Root().SetWorldPosition(rest);
    while (goDuraion > 0) {
        goDuraion -= Time::FrameTime();
        // The time left serves as the fraction, running from 1 to 0, so the starting point is
        // passed second. With 0.25 s left the root is 1.125 units left of rest. This works
        // undivided because the leg lasts exactly one second.
        Root().SetWorldPosition(Interpolate(target, rest, goDuraion));
        co_await NextFrame{};
    }
    Mirror(true);
    while (backDuraion > 0) {
        backDuraion -= Time::FrameTime();
        Root().SetWorldPosition(Interpolate(rest, target, backDuraion));
        co_await NextFrame{};
    }
    Mirror(false);
    // The root stays 1.5 units above originPosition after the swim. As originPosition itself is
    // not changed, repeated swims do not drift.
    Root().SetWorldPosition(rest);
}

Routine StateController::TadpoleSwim() {
    co_await SwimGoBack();
    ChangeState(_defaultState);
}

Routine StateController::FrogSwim() {
    // The frog leaps in 3.9 sx left of its seat, swims 2.5 / sx further in
    // 2 / sx seconds, turns and swims back: a small frog swims longer.
    const float sx = Owner().transform.localScale.x;
    // The scale must be above zero, since it divides both time and distance. At 0.5 a leg takes 4
    // s and covers 5 units, at 1 it takes 2 s and covers 2.5, so the pace is 1.25 units per second
    // at either size.
    const float goMax = 2 / sx;
    const float backMax = 2 / sx;
    float goDuraion = goMax;
    float backDuraion = backMax;
    const Vector3 tmpOriginPosition = originPosition + Vector3{-3.9f, -0.15f, 0} * sx;
    const Vector3 target = tmpOriginPosition + Vector3{-2.5f, 0, 0} / sx;
    Root().SetWorldPosition(tmpOriginPosition);
    StartLoopSound("Audio/swim");
    while (goDuraion > 0) {
        goDuraion -= Time::FrameTime();
        // Dividing by the full leg time brings the fraction back to 1 to 0, whatever the scale.
        Root().SetWorldPosition(Interpolate(target, tmpOriginPosition, goDuraion / goMax));
        co_await NextFrame{};
    }
    Mirror(true);
    while (backDuraion > 0) {
        backDuraion -= Time::FrameTime();
        Root().SetWorldPosition(Interpolate(tmpOriginPosition, target, backDuraion / backMax));
        co_await NextFrame{};
    }
    // Still mirrored: Form5SwimEnd's finally step turns the picture back.
    StopSound();
    Root().SetWorldPosition(originPosition);
    // This comes last because the machine holds a change requested during a swim routine until
    // that routine ends.
    ChangeState(States::Form5SwimEnd);
}

Routine StateController::SwimStartSplash() {
    co_await Seconds{kSwimStartSplash};
    // The looping flag stays as the last sound left it (every other path
    // turns it off before this can play).
    if (SoundEmitter* emitter = soundEmitter.Get()) {
        emitter->clip = Sounds::Load("Audio/putong");
        emitter->Play();
    }
}

Routine StateController::FeedGulp(float seconds) {
    // Only the sound is timed here. The feed state ends with its clip, through
    // AnimationCompletion.
    co_await Seconds{seconds};
    PlayMusic("eat");
}

}  // namespace fp
