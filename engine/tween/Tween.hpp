// Handles to tweens: a value moving from a start to an end over a duration
// in seconds, eased, bound to a target object and dying with it. Made by
// Tweens::To / Tweens::NewSequence; configured fluently:
//
//   Tweens::To(rt.Owner(), rt.Owner().transform.localScale, Vector3::One(), 0.25f)
//       .From({0.5f, 0.5f, 0.5f})          // set at once
//       .OnComplete([this] { Dismiss(); });
//
// Start value: From(v) sets v at once; otherwise the value the field holds
// when the tween starts (its first frame in the loop, after its delay).
// Ease: Tweens::defaultEase (ease-out quad) unless SetEase is called.
// A handle is a light shared reference; a tween runs whether or not a
// handle to it is kept.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.hpp"
#include "engine/tween/Ease.hpp"

namespace fp {

namespace detail {
class TweenState;
}

class Tween {
public:
    Tween() = default;

    // Made, not yet complete, not killed, and its target still there.
    bool IsActive() const;
    bool IsComplete() const;
    // Stops it where it is, without its completion hook; complete = true
    // first jumps to the end (applying end values and completion hooks).
    void Kill(bool complete = false);
    // Delay plus duration, seconds.
    float Duration() const;
    // Seconds run since it was made, delay included (0 for a tween inside a
    // sequence: the sequence keeps its time).
    float Elapsed() const;
    bool IsValid() const { return state_ != nullptr; }

protected:
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    void SetDelayImpl(float seconds);
    void OnCompleteImpl(std::function<void()> hook);

    std::shared_ptr<detail::TweenState> state_;

    friend class Sequence;
    friend class Tweens;
};

// A tween of one value: float, Vector2, Vector3 or Color.
template <class T>
class TweenOf : public Tween {
public:
    TweenOf() = default;
    // The start value, applied at once.
    TweenOf& From(T start);
    TweenOf& SetEase(Ease ease);
    // Seconds before it starts (inside a sequence: before its own part).
    // Set before appending it to a sequence.
    TweenOf& SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return *this;
    }
    // Called once, when it reaches its end.
    TweenOf& OnComplete(std::function<void()> hook) {
        OnCompleteImpl(std::move(hook));
        return *this;
    }

private:
    using Tween::Tween;
    friend class Tweens;
};

// Tweens and waits on one timeline. Append puts a tween after everything so
// far; Join runs it beside the last appended one (same start); intervals
// and callbacks go at the end. The tweens handed in now belong to the
// sequence (their own delays count). The timeline itself is not eased.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> hook) {
        OnCompleteImpl(std::move(hook));
        return *this;
    }

private:
    using Tween::Tween;
    friend class Tweens;
};

extern template class TweenOf<float>;
extern template class TweenOf<Vector2>;
extern template class TweenOf<Vector3>;
extern template class TweenOf<Color>;

}  // namespace fp
