/*
 * Implements the tween handles and the stepping of a sequence. Handle methods act on the shared
 * state behind state_ and do nothing, or return an empty answer, when there is none. Building a
 * sequence gives each item a start offset; GoTo later turns the sequence's time into each item's
 * own time and passes it down, so nested tweens never need a clock of their own.
 */
#include "engine/tween/Tween.hpp"

#include <cmath>

#include "engine/platform/Log.hpp"
#include "engine/tween/TweenState.hpp"
#include "engine/tween/Tweens.hpp"

namespace fp {

namespace detail {

// With a runner, an exception from the hook is caught and logged there. Without one it passes on
// to the caller.
void RunHook(TweenState& state, const std::function<void()>& hook, double leftover) {
    if (!hook) return;
    if (state.runner) {
        state.runner->RunHookWithLeftover(hook, leftover);
        return;
    }
    hook();
}

void SequenceState::GoTo(double time) {
    if (done || killed || !TargetLive()) return;
    if (time + kSlack < delay) return;
    started = true;
    const double local = time - delay;
    // Index walk: a callback may append to this sequence.
    for (size_t i = 0; i < items.size(); ++i) {
        // Skips rather than stops, because items are not sorted by start: a Join placed after a
        // callback can begin earlier than that callback.
        if (local + kSlack < items[i].at) continue;
        if (items[i].tween) {
            // Holds its own reference, since a hook run by the child may append to items and move
            // its storage.
            const auto child = items[i].tween;
            child->GoTo(local - items[i].at);
        } else if (!items[i].fired) {
            // Marked before the call, so a callback that moves this sequence again does not run
            // itself twice.
            items[i].fired = true;
            const auto callback = items[i].callback;
            RunHook(*this, callback, std::max(0.0, local - items[i].at));
        }
        if (done || killed) return;  // a hook ended the sequence
    }
    // The length is read after the walk, so anything a callback has just appended delays
    // completion.
    if (local + kSlack >= length) {
        done = true;
        RunHook(*this, onComplete, std::max(0.0, local - length));
    }
}

}  // namespace detail

bool Tween::IsActive() const {
    return state_ && state_->Active();
}
bool Tween::IsComplete() const {
    return state_ && state_->done;
}

void Tween::Kill(bool complete) {
    if (!state_ || state_->done || state_->killed) return;
    // Going to the full length finishes the tween the normal way. Its state then counts as both
    // done and killed, so IsComplete still returns true.
    if (complete && state_->TargetLive()) state_->GoTo(state_->Length());
    state_->killed = true;
}

float Tween::Duration() const {
    return state_ ? static_cast<float>(state_->Length()) : 0.0f;
}
float Tween::Elapsed() const {
    return state_ ? static_cast<float>(state_->elapsed) : 0.0f;
}

void Tween::SetDelayImpl(float seconds) {
    if (state_) state_->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

void Tween::OnCompleteImpl(std::function<void()> hook) {
    if (state_) state_->onComplete = std::move(hook);
}

template <class T>
TweenOf<T>& TweenOf<T>::From(T start) {
    if (auto* s = static_cast<detail::ValueState<T>*>(state_.get())) {
        s->start = start;
        // Stops GoTo from replacing this start with the field's current value.
        s->hasFrom = true;
        if (s->TargetLive() && !s->done) s->set(start);
    }
    return *this;
}

template <class T>
TweenOf<T>& TweenOf<T>::SetEase(Ease ease) {
    if (auto* s = static_cast<detail::ValueState<T>*>(state_.get())) s->ease = ease;
    return *this;
}

// The member templates are defined in this file, so a new value type needs a line here and its
// extern partner in the header.
template class TweenOf<float>;
template class TweenOf<Vector2>;
template class TweenOf<Vector3>;
template class TweenOf<Color>;

Sequence& Sequence::Append(const Tween& tween) {
    auto* seq = static_cast<detail::SequenceState*>(state_.get());
    if (!seq || !tween.state_ || tween.state_ == state_ || tween.state_->nested) {
        Log::Error("a tween can join one sequence once");
        return *this;
    }
    // From now on the runner skips this state and drops it from its list; the item below keeps it
    // alive.
    tween.state_->nested = true;
    const double at = seq->length;
    seq->items.push_back({tween.state_, nullptr, at, false});
    seq->lastAt = at;
    seq->length = at + tween.state_->Length();
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto* seq = static_cast<detail::SequenceState*>(state_.get());
    if (!seq || !tween.state_ || tween.state_ == state_ || tween.state_->nested) {
        Log::Error("a tween can join one sequence once");
        return *this;
    }
    tween.state_->nested = true;
    // After a 1 s Append at 0 and a 0.5 s interval, a joined 2 s tween still starts at 0 and the
    // length grows from 1.5 to 2.
    const double at = seq->lastAt;
    seq->items.push_back({tween.state_, nullptr, at, false});
    seq->length = std::max(seq->length, at + tween.state_->Length());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* seq = static_cast<detail::SequenceState*>(state_.get())) {
        if (std::isfinite(seconds) && seconds > 0) seq->length += seconds;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* seq = static_cast<detail::SequenceState*>(state_.get())) {
        seq->items.push_back({nullptr, std::move(callback), seq->length, false});
    }
    return *this;
}

}  // namespace fp
