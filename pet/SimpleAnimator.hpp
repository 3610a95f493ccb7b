// Plays animation clips on the object it sits on (the pet's body) through a
// clip graph of its own named "SimpleAnimator", whose output "Animation" is
// bound to the object's Animator (added at creation when the object has none).
//
// A play counts against a timer of its own: the timer runs on the main
// clip's nominal length, not on that length over the speed (at speed 0.5 a
// looping clip is restarted when half of it has been shown; at 1.3 it holds
// its last pose until the timer runs out). `loop` as seen by a caller:
//   negative  plays again and again, never calls back;
//   0         plays once, never calls back;
//   1         plays once, then calls back;
//   n > 1     plays n times, calls back after the last.
// A new play replaces the current state, loop count and speed at any time,
// and with them the pending callback. Absent clips and empty clip lists are
// ignored: what was playing continues.
//
// Disabling the object destroys the graph; a re-enabled player shows
// nothing until its next play (or the next replay of a looping play).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/ClipGraph.hpp"
#include "engine/core/Component.hpp"
#include "pet/AnimationState.hpp"

namespace fp {

using AnimationCompleteDelegate = std::function<void()>;

class SimpleAnimator : public Component {
public:
    AnimationCompleteDelegate animationCompleteDelegate;  // called when a finite number of plays is over
    std::shared_ptr<const Clip> currentClip;  // first clip of the state played; none until the first play
    std::shared_ptr<AnimationState> currentState;  // kept for replays
    std::shared_ptr<ClipGraph> graph;              // "SimpleAnimator"
    ClipOutput* graphOutput = nullptr;             // "Animation", bound to the Animator; owned by graph
    std::shared_ptr<LayerMixer> layerMixer;        // mixer of the last multi-clip state
    std::vector<std::shared_ptr<ClipNode>>
        clipInputs;               // clip nodes of the last multi-clip state, in clip order
    int32_t currentLoop = 0;      // plays owed, the current one included; < 0 forever
    float currentSpeed = 1;       // clip seconds per second, given to every clip node
    float currentClipLength = 0;  // seconds left on the play timer
    int32_t count = 0;            // clips of the state played
    bool playing = false;         // the timer runs
    bool inited = false;          // graph, output and clipInputs exist (spelled so on purpose)

    void PlayAnimationClip(std::shared_ptr<const Clip> clip, int loop, float speed);
    // The clips play as layers: the first sets the values, the others add
    // to them. Absent entries are left out; nothing left, nothing changes.
    void PlayAnimationClips(std::vector<std::shared_ptr<const Clip>> clips, int loop, float speed);
    // Builds and starts the graph for `state` at the current speed; also
    // every replay. Ignores an absent state, an empty one, or one whose
    // first clip is absent.
    void PlayAnimationImmediately(std::shared_ptr<AnimationState> state);
    // Freezes the graph and the timer.
    // spelled so on purpose: a kept name, not to be corrected (see CONTRIBUTING.md)
    void StopAnimaiton();
    // Resumes both.
    void ContinueAnimation();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Initialise();
    void DestroyGraph();
};

}  // namespace fp
