// The tween runner of one World (part of its EngineServices): advances
// every tween once per frame, in the loop's tween step (after routines,
// before OnAfterUpdate), in the order they were made.
//
// Timing: a tween made in frame N counts time from frame N + 1 on (as a
// routine's wait does); made before frame N's tween step, it already starts
// there (reads its start value; one of duration 0 lands at once). It
// completes when the summed frame times come within 1 µs of its duration
// (15 frames of 1/60 s make 0.25 s). Time left over when a tween completes
// is handed to the tweens made in its completion hook, so chained tweens
// keep to the clock instead of losing part of a frame at every link.
//
// Lifetime: each tween is bound to its target (a scene object or a
// component); once the target is removed the tween is dropped without its
// completion hook and its field is never touched again. A field tween's
// field must belong to its target.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/tween/Tween.hpp"

namespace fp {

namespace detail {
class TweenState;
}
class Component;
class SceneObject;
class World;

class Tweens {
public:
    // The default easing of every tween that sets none.
    static inline Ease defaultEase = Ease::OutQuad;

    explicit Tweens(World& world);
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;
    ~Tweens();

    // The runner of the World's installed services, or nullptr.
    static Tweens* Of(const World& world);

    // T is float, Vector2, Vector3 or Color, taken from the field (so
    // To(bar, bar.value, 1, 0.5f) is a float tween). Without a runner for
    // the target's World the tween is logged and does not run.
    template <class T>
    static TweenOf<T> To(Component& target, T& field, std::type_identity_t<T> end, float seconds);
    template <class T>
    static TweenOf<T> To(SceneObject& target, T& field, std::type_identity_t<T> end, float seconds);
    template <class T>
    static TweenOf<T> To(Component& target, std::function<T()> get, std::function<void(const T&)> set, T end,
                         float seconds);
    template <class T>
    static TweenOf<T> To(SceneObject& target, std::function<T()> get, std::function<void(const T&)> set,
                         T end, float seconds);

    // Shortcuts on an object's transform.
    static TweenOf<Vector3> Scale(SceneObject& target, Vector3 end, float seconds);
    static TweenOf<Vector3> MoveLocal(SceneObject& target, Vector3 end, float seconds);
    static TweenOf<Vector3> Move(SceneObject& target, Vector3 end, float seconds);  // world position

    static Sequence NewSequence(SceneObject& target);
    static Sequence NewSequence(Component& target);

    // Kills every tween bound to the target (inside sequences too); the
    // number killed.
    static int Kill(const SceneObject& target, bool complete = false);
    static int Kill(const Component& target, bool complete = false);

    // One frame's tween step (called by EngineServices).
    void Advance(float frameTime);
    // Tweens and sequences running on their own (not inside a sequence).
    size_t ActiveCount() const;

    // Engine-internal: takes in a newly made state.
    void Adopt(std::shared_ptr<detail::TweenState> state);
    // Engine-internal: runs a hook; tweens it makes get the leftover time.
    void RunHookWithLeftover(const std::function<void()>& hook, double leftover);

private:
    template <class T>
    static TweenOf<T> Make(Handle target, HandleTable::Kind kind, World& world, std::function<T()> get,
                           std::function<void(const T&)> set, T end, float seconds);
    static Sequence MakeSequence(Handle target, HandleTable::Kind kind, World& world);
    static int KillTarget(const World& world, Handle target, bool complete);

    World* world_;
    std::vector<std::shared_ptr<detail::TweenState>> active_;
    double carry_ = 0;  // seconds left over by the completion hook running now
};

}  // namespace fp
