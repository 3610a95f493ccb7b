// Runs the routines and delayed calls of every component, once per frame,
// after the updates. Owned by the World; components reach it through their
// StartRoutine / Invoke operations.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"

namespace fp {

class Component;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the routine at once up to its first wait; returns a token even if
    // it ended at once (the token then reads as not running).
    RoutineToken Start(Component& owner, Routine routine, uint64_t frame);
    void Stop(RoutineToken token);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineToken token) const;

    void Invoke(Component& owner, std::string name, float seconds, std::function<void()> call,
                uint64_t frame);
    void CancelInvoke(const Component& owner, std::string_view name);
    bool IsInvoking(const Component& owner, std::string_view name) const;

    // One frame: resume every wait that has come due. Routines and calls
    // started during this pass wait at least until the next frame.
    void Advance(float frameTime, uint64_t frame);

    // Ends everything bound to the owner: its routines' frames are destroyed.
    void RemoveOwner(const Component& owner);

    size_t RoutineCount() const;

private:
    struct Entry {
        uint64_t id = 0;
        Component* owner = nullptr;
        Handle ownerHandle{};
        std::vector<detail::RoutineFrame> stack;  // nested routines, innermost last
        bool dead = false;
    };
    struct Call {
        Component* owner = nullptr;
        Handle ownerHandle{};
        std::string name;
        double seconds = 0;
        double elapsed = 0;
        uint64_t beganFrame = 0;
        std::function<void()> call;
        bool dead = false;
    };

    // Resumes the innermost frame and unwinds finished ones; false when the
    // entry has ended (finished or failed).
    bool Resume(Entry& e, uint64_t frame);
    static void Kill(Entry& e);
    void Compact();

    std::deque<Entry> entries_;  // deque: starting a routine mid-walk keeps references valid
    std::deque<Call> calls_;
    uint64_t nextId_ = 1;
    int walking_ = 0;  // >0 while Advance walks the lists: removal only marks
};

}  // namespace fp
