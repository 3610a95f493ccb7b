#include "motion/DynamicsBaseAnimation.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/Time.hpp"

namespace fp {

namespace {
// Holds a shared owner of the curve for as long as its frame routine runs,
// so a caller may drop its pointer while the curve still moves things.
Routine KeepAlive(std::shared_ptr<DynamicsBaseAnimation> curve, Routine routine) {
    (void)curve;
    co_await std::move(routine);
}
}  // namespace

void DynamicsBaseAnimation::MarkStart() {
    startExact_ = Time::GameTimeExact();
    timeStart = static_cast<float>(startExact_);
}

double DynamicsBaseAnimation::Elapsed() const {
    // A `timeStart` written since the last MarkStart is the start.
    const double start = timeStart == static_cast<float>(startExact_) ? startExact_ : timeStart;
    return Time::GameTimeExact() - start;
}

void DynamicsBaseAnimation::StartAnimation() {
    stopped = false;
    MarkStart();
}

float DynamicsBaseAnimation::Advance() {
    return std::clamp(static_cast<float>(Elapsed()) / duration, 0.0f, 1.0f);
}

void DynamicsBaseAnimation::StopAnimation() {
    stopped = true;
}

RoutineToken DynamicsBaseAnimation::Animate(Component& host, DynamicsCompletionCallback completion) {
    return host.StartRoutine(KeepAlive(weak_from_this().lock(), Curve(std::move(completion))));
}

Routine DynamicsBaseAnimation::Curve(DynamicsCompletionCallback completion) {
    if (stopped) {
        co_return;
    }
    // The routine reads this object's fields after every wait: a curve
    // destroyed meanwhile must end it there.
    const std::weak_ptr<char> life = life_;
    StartAnimation();
    count = 0;
    for (;;) {
        if (repeat >= 0 && count >= repeat) {
            if (!stopped && completion) {
                completion(1, false, true);
            }
            co_return;
        }
        bool waited = false;
        for (int leg = 0; leg < 2; ++leg) {
            const bool backward = leg == 1;
            if (backward && !reverted) {
                break;
            }
            // Frame time summed over this leg, seconds, in double as the game
            // clock sums it: 60 frames of 1/60 s make a 1 s leg, not 61.
            double timeDuration = 0;
            MarkStart();
            while (timeDuration < duration && !stopped) {
                const float value = Advance();
                const float v = backward ? 1 - value : value;
                // `stopped` is read after Advance: a decay that comes to rest
                // reports its resting value with interrupted = true.
                if (completion) {
                    completion(v, stopped, timeDuration > duration);
                }
                timeDuration += Time::FrameTime();
                waited = true;
                co_await NextFrame{};
                if (life.expired()) co_return;  // the curve went while its routine waited
            }
        }
        if (stopped) {
            co_return;
        }
        ++count;
        // An endless curve whose legs take no frame (duration 0) would spin
        // the frame loop for ever: give each such repetition a frame.
        if (repeat < 0 && !waited) {
            co_await NextFrame{};
            if (life.expired()) co_return;
            if (stopped) {
                co_return;
            }
        }
    }
}

}  // namespace fp
