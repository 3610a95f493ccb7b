// Multi-frame routines as C++20 coroutines.
//
//   Routine Walk() {
//       co_await Seconds{0.56f};           // frame time accumulated since the wait
//       while (!arrived) co_await NextFrame{};
//       co_await Jump();                   // run another routine to its end
//   }
//
// A Routine is the one move-only handle of its coroutine frame. Started
// through Component::StartRoutine it belongs to that component and dies with
// it. Waits are resumed by the World's frame loop after the updates:
//   NextFrame   resumes in the next frame;
//   Seconds{s}  resumes in the first later frame at which the frame times
//               summed since the wait began reach s (summed in double, with
//               1 microsecond of slack so that 6 frames of 1/60 s make 0.1 s);
//   WaitUntil   resumes in the first later frame at which the test holds;
//   a Routine   runs it nested at once; the caller goes on in the frame the
//               nested routine ends.
// g++ 12: a co_await inside a braced initialiser does not compile; await
// into a local first. Do not write routines as capturing lambdas: the
// captures die with the lambda, before the routine ends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace fp {

struct NextFrame {};
struct Seconds {
    float value = 0;  // seconds of frame time
};
struct WaitUntil {
    std::function<bool()> test;
};

class Routine;

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Until, Child };

struct RoutinePromise;
using RoutineFrame = std::coroutine_handle<RoutinePromise>;

struct SuspendAlways {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double seconds = 0;          // target of a Seconds wait
    double elapsed = 0;          // frame time summed since the wait began
    uint64_t beganFrame = 0;     // frame in which the current wait began
    std::function<bool()> test;  // WaitUntil
    RoutineFrame child{};        // nested routine handed over by co_await
    std::exception_ptr error;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    SuspendAlways await_transform(NextFrame) noexcept {
        wait = WaitKind::NextFrame;
        return {};
    }
    SuspendAlways await_transform(Seconds s) noexcept {
        wait = WaitKind::Seconds;
        seconds = s.value;
        elapsed = 0;
        return {};
    }
    SuspendAlways await_transform(WaitUntil w) {
        wait = WaitKind::Until;
        test = std::move(w.test);
        return {};
    }
    SuspendAlways await_transform(Routine&& nested) noexcept;
};

}  // namespace detail

class Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(detail::RoutineFrame frame) : frame_(frame) {}
    Routine(Routine&& o) noexcept : frame_(std::exchange(o.frame_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            frame_ = std::exchange(o.frame_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(frame_); }
    // Hands the frame over to the scheduler, which destroys it.
    detail::RoutineFrame Release() { return std::exchange(frame_, {}); }

private:
    void Reset() {
        if (frame_) {
            frame_.destroy();
            frame_ = {};
        }
    }
    detail::RoutineFrame frame_{};
};

// Names a started routine; stays valid (and reads as not running) after it ends.
struct RoutineToken {
    uint64_t id = 0;
    constexpr bool operator==(const RoutineToken&) const = default;
    constexpr explicit operator bool() const { return id != 0; }
};

namespace detail {
inline Routine RoutinePromise::get_return_object() noexcept {
    return Routine(RoutineFrame::from_promise(*this));
}
inline SuspendAlways RoutinePromise::await_transform(Routine&& nested) noexcept {
    wait = WaitKind::Child;
    child = nested.Release();
    return {};
}
}  // namespace detail

}  // namespace fp
