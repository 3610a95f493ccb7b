// The pet's animation state machine, on the pet's body next to its clip
// player (SimpleAnimator) and its sound emitter. Each state plays a clip
// ("Animations/<name>") with a play count and a speed, runs its own steps
// (croaks, swims across the pond, timed sounds), chains fixed follow-up
// states when a one-shot clip ends, and tells the home panel to hide its
// feed and cage buttons ("HiddenUI") while the pet performs and to show
// them ("ShowUI") when it is back in DefaultState or feeding.
//
// ChangeState(s) asks the machine for s and, whatever the machine does with
// the request (a change to the current state is ignored; a change during a
// swim or feed routine is held until the routine ends), restarts the clip
// of s and sends the button message at once. GetState() is the machine's
// state: none before the first change.
//
// Positions moved by the swims are world positions of the pet's root (the
// body's parent), measured against originPosition, the root's position when
// this controller was created. Without a sound emitter nothing is heard;
// without a picture on the body nothing is mirrored; a clip that does not
// load leaves the player on what it was playing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/SoundEmitter.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/fsm/StateMachine.hpp"
#include "pet/SimpleAnimator.hpp"
#include "pet/States.hpp"

namespace fp {

class SceneObject;

class StateController : public Component {
public:
    States _defaultState = States::Form0Idle;   // the state one-shot states return to
    std::unique_ptr<StateMachine<States>> fsm;  // made at creation
    std::map<States, std::string> stateDict;    // clip name of each state
    Ref<SimpleAnimator> simpleAnimator;         // the clip player on this object
    Vector3 originPosition{};                   // root's world position at creation, world units
    Ref<SoundEmitter> soundEmitter;             // may be unset: then nothing is heard

    // Seconds of the timed sounds and the swim legs.
    static constexpr float kSwimStartSplash = 0.72f;  // "Audio/putong" after the leap
    static constexpr float kTadpoleFeedGulp = 0.36f;  // "eat" in a tadpole's feed
    static constexpr float kFrogFeedGulp = 0.96f;     // "eat" in the frog's feed

    States DefaultState() const { return _defaultState; }
    void SetDefaultState(States state) { _defaultState = state; }

    void ChangeState(States state);
    std::optional<States> GetState() const;
    // Plays "Audio/" + name once on the emitter.
    void PlayMusic(const std::string& name);
    // The clip player's completion: the follow-up of a one-shot clip.
    void AnimationCompletion();

    // Plays forever, or once (then AnimationCompletion), and the speed.
    static int PlaysOf(States state);
    static float SpeedOf(States state);
    // "ShowUI" whatever DefaultState is.
    static bool IsFeed(States state);

protected:
    void OnCreate() override;

private:
    SceneObject& Root() const;
    void StartLoopSound(const char* path);
    void StopSound();
    void Mirror(bool mirrored);

    Routine SwimGoBack();
    Routine TadpoleSwim();
    Routine FrogSwim();
    Routine SwimStartSplash();
    Routine FeedGulp(float seconds);
};

}  // namespace fp
