// Engine-internal: what a tween handle points at. Only the tween module
// includes this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/tween/Ease.hpp"

namespace fp {

class Tweens;

namespace detail {

// Summed frame times reach a duration when within this of it, as waits do.
inline constexpr double kSlack = 1e-6;

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

class TweenState {
public:
    virtual ~TweenState() = default;

    Handle target{};
    HandleTable::Kind kind = HandleTable::Kind::Object;
    Tweens* runner = nullptr;  // nullptr once the runner is gone
    float delay = 0;           // seconds
    std::function<void()> onComplete;
    double elapsed = 0;  // seconds run, delay included (top level only)
    uint64_t madeFrame = 0;
    double carry = 0;  // leftover time handed over at its making
    bool started = false;
    bool done = false;
    bool killed = false;
    bool nested = false;  // owned by a sequence

    bool TargetLive() const { return HandleTable::Resolve(target, kind) != nullptr; }
    bool Active() const { return !done && !killed && TargetLive(); }
    // Delay plus own duration, seconds.
    virtual double Length() const = 0;
    // Moves to `time` seconds since it was started (delay included),
    // applying values and running hooks that come due.
    virtual void GoTo(double time) = 0;
    // Nested states, for kills by target.
    virtual void Children(std::vector<TweenState*>&) {}
};

// Runs a hook, with the leftover time handed to tweens it makes.
void RunHook(TweenState& state, const std::function<void()>& hook, double leftover);

template <class T>
class ValueState final : public TweenState {
public:
    std::function<T()> get;
    std::function<void(const T&)> set;
    T start{};
    T end{};
    float duration = 0;  // seconds
    Ease ease = Ease::OutQuad;
    bool hasFrom = false;

    double Length() const override { return delay + std::max(0.0f, duration); }

    void GoTo(double time) override {
        if (done || killed || !TargetLive()) return;
        if (time + kSlack < delay) return;
        if (!started) {
            started = true;
            if (!hasFrom) start = get();
        }
        const double local = time - delay;
        const bool finished = local + kSlack >= duration;
        const float p = finished ? 1.0f : static_cast<float>(std::clamp(local / duration, 0.0, 1.0));
        set(Lerp(start, end, Evaluate(ease, p)));
        if (finished) {
            done = true;
            RunHook(*this, onComplete, std::max(0.0, local - duration));
        }
    }
};

class SequenceState final : public TweenState {
public:
    struct Item {
        std::shared_ptr<TweenState> tween;  // or a callback
        std::function<void()> callback;
        double at = 0;  // seconds from the sequence's start
        bool fired = false;
    };
    std::vector<Item> items;
    double length = 0;  // seconds, without the sequence's own delay
    double lastAt = 0;  // start of the last appended tween: where Join goes

    double Length() const override { return delay + length; }
    void GoTo(double time) override;
    void Children(std::vector<TweenState*>& out) override {
        for (auto& i : items) {
            if (i.tween) {
                out.push_back(i.tween.get());
                i.tween->Children(out);
            }
        }
    }
};

}  // namespace detail
}  // namespace fp
