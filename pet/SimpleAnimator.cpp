/*
 * Turns a request for one clip or a stack of clips into a running clip graph, and counts down a
 * timer that decides when the play is over. Both play methods store state, loop count and speed,
 * then hand over to PlayAnimationImmediately, which builds the nodes and reloads the timer.
 * OnUpdate spends the timer and either replays the stored state or calls the completion delegate.
 * The graph is built on demand and dropped on disable, while the stored state outlives it.
 */
#include "pet/SimpleAnimator.hpp"

#include <string>
#include <utility>

#include "engine/anim/Animator.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

void SimpleAnimator::PlayAnimationClip(std::shared_ptr<const Clip> clip, int loop, float speed) {
    if (!clip) return;
    Log::Info(std::string("PlayAnimationClip ") + clip->Name());
    currentState =
        std::make_shared<AnimationState>(std::vector<std::shared_ptr<const Clip>>{std::move(clip)});
    // Loop and speed must be stored before the play starts, because the nodes built there read
    // currentSpeed.
    currentLoop = loop;
    currentSpeed = speed;
    PlayAnimationImmediately(currentState);
}

void SimpleAnimator::PlayAnimationClips(std::vector<std::shared_ptr<const Clip>> clips, int loop,
                                        float speed) {
    // Dropping the absent entries first means the first clip left becomes the base layer and
    // supplies the name and the timer length.
    std::erase(clips, nullptr);
    if (clips.empty()) return;
    Log::Info(std::string("PlayAnimationClips ") + clips.front()->Name());
    currentState = std::make_shared<AnimationState>(std::move(clips));
    currentLoop = loop;
    currentSpeed = speed;
    PlayAnimationImmediately(currentState);
}

void SimpleAnimator::Initialise() {
    if (inited) return;
    graph = ClipGraph::Create("SimpleAnimator");
    Animator* animator = Owner().GetComponent<Animator>();
    if (!animator) animator = &Owner().AddComponent<Animator>();  // one removed since creation
    graphOutput = &graph->CreateOutput("Animation", *animator);
    clipInputs.clear();
    inited = true;
}

// The state is held by value, so its clip list stays alive for the whole call, even if
// currentState is replaced.
void SimpleAnimator::PlayAnimationImmediately(std::shared_ptr<AnimationState> state) {
    if (!state || state->clips.empty() || !state->clips.front()) return;
    Initialise();
    const auto& clips = state->clips;
    if (clips.size() >= 2) {
        clipInputs.clear();
        layerMixer = graph->CreateLayerMixer(static_cast<int>(clips.size()));
        graphOutput->SetSource(layerMixer);
        for (size_t i = 0; i < clips.size(); ++i) {
            auto node = graph->CreateClipNode(clips[i]);
            node->SetSpeed(currentSpeed);
            clipInputs.push_back(node);
            if (i > 0) layerMixer->SetLayerAdditive(static_cast<int>(i), true);
            layerMixer->Connect(static_cast<int>(i), node, 1);
        }
    } else {
        auto node = graph->CreateClipNode(clips.front());
        node->SetSpeed(currentSpeed);
        graphOutput->SetSource(node);
    }
    graph->Play();
    count = static_cast<int32_t>(clips.size());
    currentClip = clips.front();
    currentClipLength = currentClip->Length();
    playing = true;
}

void SimpleAnimator::StopAnimaiton() {
    if (graph) graph->Stop();
    playing = false;
}

void SimpleAnimator::ContinueAnimation() {
    if (graph) graph->Play();
    playing = true;
}

void SimpleAnimator::OnCreate() {
    // Made here rather than at the first play so that it starts in the same
    // frame as this player and shows the first frame of the first play.
    if (!Owner().GetComponent<Animator>()) Owner().AddComponent<Animator>();
}

void SimpleAnimator::OnStart() {
    Initialise();
}

void SimpleAnimator::OnUpdate() {
    if (!currentClip || !playing) return;
    if (currentClipLength > 0) currentClipLength -= Time::FrameTime();
    if (currentClipLength > 0) return;
    if (currentLoop < 0) {
        // The overshoot is dropped: the replay reloads the whole length.
        PlayAnimationImmediately(currentState);
        return;
    }
    // Zero must leave before the decrement, or it would become -1 and play forever. With loop 3,
    // the first ending leaves 2 and replays, the second leaves 1 and replays, and the third leaves
    // 0 and calls back. Later frames then stop here, so the callback comes once.
    if (currentLoop == 0) return;
    --currentLoop;
    Log::Info("loop = {0} after loop--", currentLoop);
    if (currentLoop != 0) {
        PlayAnimationImmediately(currentState);
        Log::Info(std::string("play loop ") + currentClip->Name());
    } else if (animationCompleteDelegate) {
        // Nothing is touched after this call, so the callback can start the next play itself.
        animationCompleteDelegate();
    }
}

void SimpleAnimator::OnDisable() {
    DestroyGraph();
}

void SimpleAnimator::DestroyGraph() {
    if (!graph) return;
    if (graphOutput) {
        // The Animator is released while the output still exists. The graph owns the output, so
        // the raw pointer is cleared before the graph goes.
        if (Animator* animator = graphOutput->Target()) animator->Unbind();
    }
    graphOutput = nullptr;
    layerMixer.reset();
    clipInputs.clear();
    graph.reset();
    inited = false;
}

}  // namespace fp
