// The base of the motion curves: a value computed once per frame for
// `duration` seconds and handed to a completion callback.
//
//   auto curve = std::make_shared<DynamicsLinearAnimation>();
//   curve->duration = 0.3f;
//   curve->Animate(host, [](float t, bool, bool completed) { ... });
//
// Animate starts the frame routine on behalf of `host`: it advances once per
// frame with that frame's time and ends when the host's object goes away.
// The routine reads and writes this object's fields, so the object must
// outlive it. A curve held by std::shared_ptr is kept alive by its routine
// (the caller may drop its pointer at once); a curve owned any other way
// (a member, a local) that goes before its routine ends that routine at its
// next frame, with no further call. Start curves inside a frame: the first
// step counts the current frame's time.
//
// One repetition is a forward leg (and, when `reverted`, a backward leg with
// the value mirrored as 1 − value). A leg starts by computing its first value
// in the frame it begins and lasts until the summed frame time reaches
// `duration`, so its last per-frame value stays below 1 and the final call
// supplies exactly 1. StopAnimation ends the routine at its next frame with
// no further call.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/routine/Routine.hpp"
#include "motion/DynamicsCompletionCallback.hpp"

namespace fp {

class DynamicsBaseAnimation : public std::enable_shared_from_this<DynamicsBaseAnimation> {
public:
    DynamicsBaseAnimation() = default;
    DynamicsBaseAnimation(const DynamicsBaseAnimation&) = delete;
    DynamicsBaseAnimation& operator=(const DynamicsBaseAnimation&) = delete;
    virtual ~DynamicsBaseAnimation() = default;

    float timeStart = 0;    // game time (seconds) at which the current leg started
    float duration = 1;     // length of one leg, seconds
    int32_t repeat = 1;     // repetitions; negative = endless
    int32_t count = 0;      // index of the current repetition, from 0
    bool reverted = false;  // each repetition plays forward, then backward
    bool stopped = false;   // set to end the curve early

    // Called once per Animate, before the first leg (not per repetition).
    virtual void StartAnimation();
    // The curve's value now: (now − timeStart) / duration, clamped to [0, 1].
    virtual float Advance();
    // Ends the curve: its routine makes no further call.
    virtual void StopAnimation();
    // Starts Curve(completion) as a routine of `host`. Every call starts a
    // routine of its own on the same fields. The token names the routine.
    virtual RoutineToken Animate(Component& host, DynamicsCompletionCallback completion);

    // The frame routine. It runs on this object's fields: whoever starts it
    // directly keeps the object alive until it ends (Animate does that).
    Routine Curve(DynamicsCompletionCallback completion);

protected:
    // Sets `timeStart` to now. The float field only names the start: after a
    // day of game time its steps are 8 ms and after three a whole frame, so
    // the elapsed time is measured from a start kept in double.
    void MarkStart();
    // Seconds of game time since the start, in double: since the last
    // MarkStart, or since `timeStart` if it was written after that.
    double Elapsed() const;

private:
    double startExact_ = 0;  // game time (seconds) of the last MarkStart
    // Expires with the object, so a routine outliving its curve ends at its
    // next frame instead of reading freed fields.
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace fp
