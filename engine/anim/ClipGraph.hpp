// A small animation graph: clip nodes (a clip, a speed, a clip time) and
// layer mixers feeding one output, which is bound to an Animator on the
// animated object. The Animator advances and evaluates the graph once per
// frame while the graph plays; a stopped graph neither advances nor writes.
//
//   auto graph = ClipGraph::Create("SimpleAnimator");
//   ClipOutput& out = graph->CreateOutput("Animation", animator);
//   auto node = graph->CreateClipNode(Clips::Load("Animations/Form5Blink"));
//   node->SetSpeed(0.5f);
//   out.SetSource(node);
//   graph->Play();
//
// Layering: layer 0 of a mixer sets the values it animates; a later
// override layer blends towards its own values by its weight; an additive
// layer adds, times its weight, how far each of its tracks has moved from
// that track's first key. A property no earlier layer sets starts from the
// value it had when the graph first touched it (its rest value). Additive
// layers ignore the stepped properties (active flag, picture).
//
// Whoever created the graph owns it: dropping the last shared_ptr destroys
// it, and its Animator simply stops animating. Headless and deterministic:
// a graph's values depend only on its nodes' clip times.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/anim/Clip.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Animator;
class SceneObject;

class ClipNode {
public:
    explicit ClipNode(std::shared_ptr<const Clip> clip) : clip_(std::move(clip)) {}

    const std::shared_ptr<const Clip>& GetClip() const { return clip_; }
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // Clip time in seconds; sampling clamps it to the clip's length.
    float Time() const { return static_cast<float>(time_); }
    void SetTime(float seconds) { time_ = seconds; }
    // Moves the clip time on by frameTime × speed.
    void Advance(float frameTime) { time_ += static_cast<double>(frameTime) * speed_; }

private:
    std::shared_ptr<const Clip> clip_;
    float speed_ = 1;  // clip seconds per second of frame time
    double time_ = 0;  // seconds; summed in double, as a node may run for days
};

class LayerMixer {
public:
    struct Layer {
        std::shared_ptr<ClipNode> node;  // none: the layer adds nothing
        float weight = 0;                // 0..1
        bool additive = false;
    };

    explicit LayerMixer(int inputCount) : layers_(inputCount > 0 ? size_t(inputCount) : 0) {}

    int InputCount() const { return static_cast<int>(layers_.size()); }
    // Out-of-range inputs are ignored.
    void Connect(int input, std::shared_ptr<ClipNode> node, float weight);
    void SetLayerAdditive(int input, bool additive);
    void SetInputWeight(int input, float weight);
    const std::vector<Layer>& Layers() const { return layers_; }

private:
    std::vector<Layer> layers_;
};

using ClipSource = std::variant<std::monostate, std::shared_ptr<ClipNode>, std::shared_ptr<LayerMixer>>;

class ClipOutput {
public:
    const std::string& Name() const { return name_; }
    Animator* Target() const;  // the bound component, or nullptr once it is gone
    const ClipSource& Source() const { return source_; }
    void SetSource(std::shared_ptr<ClipNode> node) { source_ = std::move(node); }
    void SetSource(std::shared_ptr<LayerMixer> mixer) { source_ = std::move(mixer); }

private:
    friend class ClipGraph;
    std::string name_;
    Ref<Animator> target_;
    ClipSource source_;
};

class ClipGraph : public std::enable_shared_from_this<ClipGraph> {
public:
    static std::shared_ptr<ClipGraph> Create(std::string name);
    ClipGraph(const ClipGraph&) = delete;
    ClipGraph& operator=(const ClipGraph&) = delete;

    const std::string& Name() const { return name_; }

    // The graph's one output, bound to `target` (which from then on runs this
    // graph, in place of any graph bound to it before). Asking again renames
    // and rebinds the same output.
    ClipOutput& CreateOutput(std::string name, Animator& target);
    ClipOutput* Output() { return output_ ? &*output_ : nullptr; }

    std::shared_ptr<ClipNode> CreateClipNode(std::shared_ptr<const Clip> clip);
    std::shared_ptr<LayerMixer> CreateLayerMixer(int inputCount);

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }

    // Advances every node feeding the output by frameTime (seconds) at its
    // own speed, then writes the output's values onto `root` and the
    // objects below it. Does nothing while stopped.
    void Update(SceneObject& root, float frameTime);
    // Writes the current values without advancing (also while stopped).
    void Evaluate(SceneObject& root);

private:
    explicit ClipGraph(std::string name) : name_(std::move(name)) {}

    struct Slot {
        SceneObject* object = nullptr;
        ClipProperty property = ClipProperty::PositionX;
        ClipValue value;
        bool set = false;  // some layer wrote it this evaluation
    };
    using SlotKey = std::pair<uint64_t, int>;  // object handle, property

    void ApplyLayer(SceneObject& root, const ClipNode& node, float weight, bool additive,
                    std::map<SlotKey, Slot>& pose);
    ClipValue Rest(SceneObject& object, ClipProperty property);

    std::string name_;
    std::optional<ClipOutput> output_;
    bool playing_ = false;
    // Values each touched property had before the graph first wrote it.
    std::map<SlotKey, ClipValue> rest_;
};

}  // namespace fp
