/*
 * Advances clip nodes, mixes their layers and writes the result onto scene objects. Update moves
 * the time of each node feeding the output and then calls Evaluate, which lets ApplyLayer build up
 * a temporary pose, layer by layer, and writes it out at the end. The pose lasts for one
 * evaluation, while rest_ lasts as long as the graph and gives each property a fixed starting
 * value. Until CreateOutput has been called, both Update and Evaluate do nothing.
 */
#include "engine/anim/ClipGraph.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Graphic.hpp"

namespace fp {

namespace {

// Index in the high 32 bits, generation in the low: index 3, generation 2 gives
// 0x0000000300000002. With the generation included, handles that share only an index do not share
// a rest value.
uint64_t Key(const SceneObject& o) {
    const Handle h = o.GetHandle();
    return uint64_t(h.index) << 32 | h.generation;
}

// The colour a colour track tints: the object's picture, else its
// interface graphic; nullptr when it has neither.
Color* ColorOf(SceneObject& o) {
    if (auto* p = o.GetComponent<PictureRenderer>()) return &p->color;
    if (auto* g = o.GetComponent<Graphic>()) return &g->color;
    return nullptr;
}

// Points at the live field, so Rest reads and Evaluate writes through the same mapping. It is null
// for the stepped properties and for a colour on an object that has none. Callers use the pointer
// at once and do not keep it.
float* NumberOf(SceneObject& o, ClipProperty property) {
    auto& t = o.transform;
    switch (property) {
        case ClipProperty::PositionX:
            return &t.localPosition.x;
        case ClipProperty::PositionY:
            return &t.localPosition.y;
        case ClipProperty::PositionZ:
            return &t.localPosition.z;
        case ClipProperty::ScaleX:
            return &t.localScale.x;
        case ClipProperty::ScaleY:
            return &t.localScale.y;
        case ClipProperty::ScaleZ:
            return &t.localScale.z;
        case ClipProperty::ColorR:
            if (Color* c = ColorOf(o)) return &c->r;
            return nullptr;
        case ClipProperty::ColorG:
            if (Color* c = ColorOf(o)) return &c->g;
            return nullptr;
        case ClipProperty::ColorB:
            if (Color* c = ColorOf(o)) return &c->b;
            return nullptr;
        case ClipProperty::ColorA:
            if (Color* c = ColorOf(o)) return &c->a;
            return nullptr;
        case ClipProperty::Active:
        case ClipProperty::Picture:
            return nullptr;
    }
    return nullptr;
}

SceneObject* Resolve(SceneObject& root, const std::string& path) {
    return path.empty() ? &root : root.FindChild(path);
}

// An unset source matches neither branch and visits nothing. Layer weights are not looked at, so a
// layer faded to 0 keeps its clip time running.
template <class F>
void ForEachNode(const ClipSource& source, F&& f) {
    if (auto* node = std::get_if<std::shared_ptr<ClipNode>>(&source)) {
        if (*node) f(**node);
    } else if (auto* mixer = std::get_if<std::shared_ptr<LayerMixer>>(&source)) {
        if (!*mixer) return;
        for (const auto& layer : (*mixer)->Layers())
            if (layer.node) f(*layer.node);
    }
}

}  // namespace

// Replaces the node and weight of the input but leaves its additive flag as it was.
void LayerMixer::Connect(int input, std::shared_ptr<ClipNode> node, float weight) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (input < 0 || input >= InputCount()) return;
    layers_[size_t(input)].node = std::move(node);
    layers_[size_t(input)].weight = weight;
}

void LayerMixer::SetLayerAdditive(int input, bool additive) {
    if (input < 0 || input >= InputCount()) return;
    layers_[size_t(input)].additive = additive;
}

// The weight is stored as given. ApplyLayer skips a layer at 0 or below and caps an override layer
// at 1; an additive layer above 1 adds more than its full movement.
void LayerMixer::SetInputWeight(int input, float weight) {
    if (input < 0 || input >= InputCount()) return;
    layers_[size_t(input)].weight = weight;
}

// The constructor is private, so make_shared cannot reach it. The graph has to live in a
// shared_ptr for weak_from_this in CreateOutput to yield a usable pointer.
std::shared_ptr<ClipGraph> ClipGraph::Create(std::string name) {
    return std::shared_ptr<ClipGraph>(new ClipGraph(std::move(name)));
}

ClipOutput& ClipGraph::CreateOutput(std::string name, Animator& target) {
    if (!output_) output_.emplace();
    // Without this, the former Animator would go on running the graph beside the new one and
    // advance it twice a frame. It is left alone if it has since been bound to another graph.
    if (Animator* old = output_->target_.Get(); old && old != &target && old->graph_.lock().get() == this)
        old->Unbind();
    output_->name_ = std::move(name);
    output_->target_.Set(&target);
    target.graph_ = weak_from_this();
    return *output_;
}

// The node is not recorded in the graph; it takes part once it is the output's source or connected
// to the mixer that is.
std::shared_ptr<ClipNode> ClipGraph::CreateClipNode(std::shared_ptr<const Clip> clip) {
    return std::make_shared<ClipNode>(std::move(clip));
}

std::shared_ptr<LayerMixer> ClipGraph::CreateLayerMixer(int inputCount) {
    return std::make_shared<LayerMixer>(inputCount);
}

void ClipGraph::Update(SceneObject& root, float frameTime) {
    if (!playing_ || !output_) return;
    // All nodes advance before any is sampled, so the layers of one evaluation share the same
    // frame.
    ForEachNode(output_->source_, [frameTime](ClipNode& n) { n.Advance(frameTime); });
    Evaluate(root);
}

// Captures the value at the first touch and returns that copy from then on. Reading the live value
// each time would let an additive layer build on its own output: a rest of 10 with an offset of 2
// would give 12, then 14, then 16.
ClipValue ClipGraph::Rest(SceneObject& object, ClipProperty property) {
    const SlotKey key{Key(object), int(property)};
    if (auto it = rest_.find(key); it != rest_.end()) return it->second;
    ClipValue v;
    if (property == ClipProperty::Active) {
        v.number = object.ActiveSelf() ? 1.0f : 0.0f;
    } else if (property == ClipProperty::Picture) {
        if (auto* p = object.GetComponent<PictureRenderer>()) v.picture = p->picture;
    } else if (float* f = NumberOf(object, property)) {
        v.number = *f;
    }
    rest_.emplace(key, v);
    return v;
}

// Mixes one node into the pose. Each layer starts from what the earlier ones left in the slot, so
// the order of the calls is the order of the layers.
void ClipGraph::ApplyLayer(SceneObject& root, const ClipNode& node, float weight, bool additive,
                           std::map<SlotKey, Slot>& pose) {
    const Clip* clip = node.GetClip().get();
    // A layer skipped here creates no slots, so it neither captures rest values nor causes a
    // write.
    if (!clip || weight <= 0) return;
    for (const ClipTrack& track : clip->Tracks()) {
        if (additive && !IsContinuous(track.property)) continue;
        SceneObject* object = Resolve(root, track.path);
        if (!object) continue;
        // Creates an empty slot on first use; set tells that case from a slot an earlier layer has
        // filled.
        Slot& slot = pose[{Key(*object), int(track.property)}];
        if (!slot.set) {
            slot.object = object;
            slot.property = track.property;
            slot.value = Rest(*object, track.property);
        }
        const ClipValue v = clip->Sample(track, node.Time());
        if (additive) {
            // With a first key of 1, a current value of 3 and a weight of 0.5, this adds 1.
            slot.value.number += (v.number - Clip::First(track).number) * weight;
        } else if (IsContinuous(track.property)) {
            // A slot at 10 and a layer value of 20 give 12.5 at weight 0.25, and 20 at weight 1.
            // The cap keeps the blend from overshooting the layer's value.
            const float w = std::min(weight, 1.0f);
            slot.value.number += (v.number - slot.value.number) * w;
        } else {
            // Stepped values cannot blend, so any weight above 0 takes over fully and the last
            // such layer wins.
            slot.value = v;
        }
        slot.set = true;
    }
}

void ClipGraph::Evaluate(SceneObject& root) {
    if (!output_) return;
    std::map<SlotKey, Slot> pose;
    const ClipSource& source = output_->source_;
    if (auto* node = std::get_if<std::shared_ptr<ClipNode>>(&source)) {
        if (*node) ApplyLayer(root, **node, 1, false, pose);
    } else if (auto* mixer = std::get_if<std::shared_ptr<LayerMixer>>(&source)) {
        if (*mixer) {
            const auto& layers = (*mixer)->Layers();
            for (size_t i = 0; i < layers.size(); ++i) {
                if (!layers[i].node) continue;
                // The additive flag has no effect on layer 0, which blends from the rest values as
                // an override layer does.
                ApplyLayer(root, *layers[i].node, layers[i].weight, i > 0 && layers[i].additive, pose);
            }
        }
    }
    // Written after all layers are mixed, so a track that deactivates an
    // object does not hide the values of the tracks after it.
    for (auto& [key, slot] : pose) {
        SceneObject& o = *slot.object;
        if (slot.property == ClipProperty::Active) {
            const bool active = slot.value.number > 0.5f;
            // SetActive is called only on a change, not on every frame of a steady track.
            if (o.ActiveSelf() != active) o.SetActive(active);
        } else if (slot.property == ClipProperty::Picture) {
            if (auto* p = o.GetComponent<PictureRenderer>()) p->picture = slot.value.picture;
        } else if (float* f = NumberOf(o, slot.property)) {
            *f = slot.value.number;
        }
    }
}

Animator* ClipOutput::Target() const {
    return target_.Get();
}

}  // namespace fp
