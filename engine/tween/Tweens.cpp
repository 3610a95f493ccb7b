/*
 * Owns the running tweens of one World and moves them forward. The To functions and NewSequence
 * build a state, find the World's runner and hand the state to Adopt, which puts it in active_;
 * Advance then adds frame time to each top-level state and calls its GoTo. Completion hooks come
 * back through RunHookWithLeftover, which sets carry_ while the hook runs so that Adopt can pass
 * the spare time to whatever the hook makes. States are shared with handles, so one can outlive
 * both its place in the list and the runner.
 */
#include "engine/tween/Tweens.hpp"

#include <cmath>
#include <exception>

#include "engine/core/World.hpp"
#include "engine/core/WorldLookup.hpp"
#include "engine/platform/Log.hpp"
#include "engine/tween/TweenState.hpp"

namespace fp {

Tweens::Tweens(World& world) : world_(&world) {}

Tweens::~Tweens() {
    // Handles may outlive the runner: their states stop here.
    for (auto& s : active_) {
        std::vector<detail::TweenState*> all{s.get()};
        // Nested tweens have left active_, so they are reached through their sequence.
        s->Children(all);
        for (detail::TweenState* t : all) {
            // A surviving handle could otherwise lead a hook back to a destroyed runner.
            t->runner = nullptr;
            t->killed = true;
        }
    }
}

Tweens* Tweens::Of(const World& world) {
    return WorldLookup<Tweens>::Of(world);
}

void Tweens::Adopt(std::shared_ptr<detail::TweenState> state) {
    state->runner = this;
    state->madeFrame = world_->FrameCount();
    // Zero unless a hook is running at this moment.
    state->carry = carry_;
    active_.push_back(std::move(state));
}

void Tweens::RunHookWithLeftover(const std::function<void()>& hook, double leftover) {
    // Hooks can nest, for instance when one kills another tween with complete set, so the outer
    // leftover is put back afterwards, even when the hook throws.
    const double saved = carry_;
    carry_ = leftover;
    try {
        hook();
    } catch (const std::exception& e) {
        Log::Error("tween completion failed: {}", e.what());
    } catch (...) {
        Log::Error("tween completion failed: unknown failure");
    }
    carry_ = saved;
}

void Tweens::Advance(float frameTime) {
    const uint64_t frame = world_->FrameCount();
    // Index walk: tweens made by hooks during the walk are appended and run
    // in this same pass with the time handed to them.
    for (size_t i = 0; i < active_.size(); ++i) {
        // A copy of the pointer, because a hook that makes a tween may reallocate active_ and
        // leave a reference dangling.
        const std::shared_ptr<detail::TweenState> s = active_[i];
        if (s->nested || s->done || s->killed) continue;
        if (!s->TargetLive()) {
            s->killed = true;
            continue;
        }
        // A tween made in frame 10 gets no frame time in that frame's step and a full share in
        // frame 11. If it was made by a hook that ran 0.006 s late, it gets those 0.006 s at once,
        // in the same pass.
        s->elapsed += s->carry + (frame > s->madeFrame ? frameTime : 0.0);
        s->carry = 0;
        // Hooks run by the runner catch their own failures, so what arrives here comes mostly from
        // reading or writing the value. Killing the tween keeps it from failing again every frame.
        try {
            s->GoTo(s->elapsed);
        } catch (const std::exception& e) {
            Log::Error("tween failed and was killed: {}", e.what());
            s->killed = true;
        } catch (...) {
            Log::Error("tween failed and was killed: unknown failure");
            s->killed = true;
        }
    }
    // Erased only after the walk, so the indices above stay valid.
    std::erase_if(active_, [](const auto& s) { return s->nested || s->done || s->killed; });
}

size_t Tweens::ActiveCount() const {
    size_t n = 0;
    for (const auto& s : active_) {
        if (!s->nested && s->Active()) ++n;
    }
    return n;
}

template <class T>
TweenOf<T> Tweens::Make(Handle target, HandleTable::Kind kind, World& world, std::function<T()> get,
                        std::function<void(const T&)> set, T end, float seconds) {
    auto s = std::make_shared<detail::ValueState<T>>();
    s->target = target;
    s->kind = kind;
    s->get = std::move(get);
    s->set = std::move(set);
    s->end = end;
    // A negative, infinite or NaN duration becomes 0, and such a tween lands on its end value in
    // its first step.
    s->duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    // Read when the tween is made; changing defaultEase later leaves existing tweens alone.
    s->ease = defaultEase;
    if (Tweens* runner = Of(world)) {
        runner->Adopt(s);
    } else {
        Log::Error("no engine services for this World: the tween does not run");
        // The handle returned still has a state, so chained calls such as SetEase keep working,
        // but IsActive is false.
        s->killed = true;
    }
    return TweenOf<T>(std::move(s));
}

Sequence Tweens::MakeSequence(Handle target, HandleTable::Kind kind, World& world) {
    auto s = std::make_shared<detail::SequenceState>();
    s->target = target;
    s->kind = kind;
    if (Tweens* runner = Of(world)) {
        runner->Adopt(s);
    } else {
        Log::Error("no engine services for this World: the sequence does not run");
        s->killed = true;
    }
    return Sequence(std::move(s));
}

namespace {
constexpr HandleTable::Kind kObject = HandleTable::Kind::Object;
constexpr HandleTable::Kind kComponent = HandleTable::Kind::Component;

// The closures keep a reference to the field, not a copy. They stay valid because the tween checks
// that its target is live before each read or write, which protects only fields that live inside
// the target.
template <class T>
std::function<T()> Reader(T& field) {
    return [&field] { return field; };
}
template <class T>
std::function<void(const T&)> Writer(T& field) {
    return [&field](const T& v) { field = v; };
}
}  // namespace

// Wrapping the end value in type_identity_t keeps it out of type deduction, so an int literal
// converts to the field's type instead of clashing with it.
template <class T>
TweenOf<T> Tweens::To(Component& target, T& field, std::type_identity_t<T> end, float seconds) {
    // The kind has to match the handle passed beside it, since TargetLive resolves the handle with
    // both.
    return Make<T>(target.GetHandle(), kComponent, target.GetWorld(), Reader(field), Writer(field), end,
                   seconds);
}
template <class T>
TweenOf<T> Tweens::To(SceneObject& target, T& field, std::type_identity_t<T> end, float seconds) {
    return Make<T>(target.GetHandle(), kObject, target.GetWorld(), Reader(field), Writer(field), end,
                   seconds);
}
template <class T>
TweenOf<T> Tweens::To(Component& target, std::function<T()> get, std::function<void(const T&)> set, T end,
                      float seconds) {
    return Make<T>(target.GetHandle(), kComponent, target.GetWorld(), std::move(get), std::move(set), end,
                   seconds);
}
template <class T>
TweenOf<T> Tweens::To(SceneObject& target, std::function<T()> get, std::function<void(const T&)> set, T end,
                      float seconds) {
    return Make<T>(target.GetHandle(), kObject, target.GetWorld(), std::move(get), std::move(set), end,
                   seconds);
}

// The To templates are defined in this file, so they are instantiated here for each supported
// type. A new type also needs its TweenOf line in Tween.cpp.
#define FP_TWEEN_TYPE(T)                                                                                  \
    template TweenOf<T> Tweens::To<T>(Component&, T&, T, float);                                          \
    template TweenOf<T> Tweens::To<T>(SceneObject&, T&, T, float);                                        \
    template TweenOf<T> Tweens::To<T>(Component&, std::function<T()>, std::function<void(const T&)>, T,   \
                                      float);                                                             \
    template TweenOf<T> Tweens::To<T>(SceneObject&, std::function<T()>, std::function<void(const T&)>, T, \
                                      float);
FP_TWEEN_TYPE(float)
FP_TWEEN_TYPE(Vector2)
FP_TWEEN_TYPE(Vector3)
FP_TWEEN_TYPE(Color)
#undef FP_TWEEN_TYPE

TweenOf<Vector3> Tweens::Scale(SceneObject& target, Vector3 end, float seconds) {
    return To(target, target.transform.localScale, end, seconds);
}

TweenOf<Vector3> Tweens::MoveLocal(SceneObject& target, Vector3 end, float seconds) {
    return To(target, target.transform.localPosition, end, seconds);
}

TweenOf<Vector3> Tweens::Move(SceneObject& target, Vector3 end, float seconds) {
    SceneObject* o = &target;
    // The type is spelled out because T cannot be deduced from lambdas. World position goes
    // through accessors rather than a field, so the end point holds even if a parent moves
    // meanwhile.
    return To<Vector3>(
        target, [o] { return o->WorldPosition(); }, [o](const Vector3& p) { o->SetWorldPosition(p); }, end,
        seconds);
}

Sequence Tweens::NewSequence(SceneObject& target) {
    return MakeSequence(target.GetHandle(), kObject, target.GetWorld());
}
Sequence Tweens::NewSequence(Component& target) {
    return MakeSequence(target.GetHandle(), kComponent, target.GetWorld());
}

int Tweens::KillTarget(const World& world, Handle target, bool complete) {
    Tweens* runner = Of(world);
    if (!runner) return 0;
    // The copy keeps every state alive while completion hooks run (they may
    // make or kill tweens); matches are collected before any is touched.
    const auto keep = runner->active_;
    std::vector<detail::TweenState*> hit;
    for (const auto& s : keep) {
        std::vector<detail::TweenState*> all{s.get()};
        s->Children(all);
        for (detail::TweenState* t : all) {
            if (t->target == target && !t->done && !t->killed) hit.push_back(t);
        }
    }
    int count = 0;
    for (detail::TweenState* t : hit) {
        // Completing one match can finish later ones. With a sequence and its one child bound to
        // the same target, complete = true finishes the child through the sequence and returns 1,
        // while a plain kill returns 2.
        if (t->done || t->killed) continue;
        if (complete && t->TargetLive()) t->GoTo(t->Length());
        t->killed = true;
        ++count;
    }
    return count;
}

int Tweens::Kill(const SceneObject& target, bool complete) {
    return KillTarget(target.GetWorld(), target.GetHandle(), complete);
}
int Tweens::Kill(const Component& target, bool complete) {
    return KillTarget(target.GetWorld(), target.GetHandle(), complete);
}

}  // namespace fp
