/*
 * Runs coroutine routines and delayed calls on behalf of components, one pass per frame. Start
 * takes a routine to its first wait through Resume; Advance later tests the wait of each innermost
 * frame, resumes those that are due, then fires the delayed calls queued by Invoke. Stopping,
 * cancelling and removing an owner mark records dead and leave the clearing to Compact. While
 * walking_ is above zero Compact returns at once, so code run from a walk can stop routines, its
 * own included, without records vanishing under the walk.
 */
#include "engine/core/Scheduler.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

namespace {
// Slack for comparing summed frame times with a wait: float frame times
// summed in double can fall a hair short of the float wait (3 × 0.1f is
// below 0.3f) and would resume a frame late without it. A wait may thus end
// up to 1 µs early.
constexpr double kWaitSlack = 1e-6;

// Rethrowing is how the object behind an exception_ptr is reached; the text is copied into the
// string before the handler ends.
std::string Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// A depth rather than a flag, because walks nest: a routine resumed by Advance that calls Start
// takes it from 1 to 2 and back to 1, so the inner Start does not compact.
struct WalkGuard {
    int& depth;
    explicit WalkGuard(int& d) : depth(d) { ++depth; }
    ~WalkGuard() { --depth; }
};
}  // namespace

Scheduler::~Scheduler() {
    for (Entry& e : entries_) {
        Kill(e);
    }
}

// Erasing an Entry does not free its coroutine frames, so they are destroyed here. With an empty
// stack this only sets the flag.
void Scheduler::Kill(Entry& e) {
    e.dead = true;
    // Innermost first: a nested frame never outlives the frame awaiting it.
    while (!e.stack.empty()) {
        // The child handle sits in the promise, inside the frame, so it must be taken out before
        // the frame is destroyed.
        detail::RoutineFrame frame = e.stack.back();
        // A nested routine handed over but not yet started (the caller was
        // stopped on its way to the wait) goes with its caller.
        if (detail::RoutineFrame pending = std::exchange(frame.promise().child, {})) pending.destroy();
        frame.destroy();
        e.stack.pop_back();
    }
}

RoutineToken Scheduler::Start(Component& owner, Routine routine, uint64_t frame) {
    if (!routine) {
        return {};
    }
    Entry& e = entries_.emplace_back();
    e.id = nextId_++;
    e.owner = &owner;
    e.ownerHandle = owner.GetHandle();
    e.stack.push_back(routine.Release());
    // Copied now because Compact below may erase the entry, leaving e dangling, if the routine has
    // already ended.
    const uint64_t id = e.id;
    {
        WalkGuard guard(walking_);
        Resume(e, frame);
    }
    if (walking_ == 0) {
        Compact();
    }
    return RoutineToken{id};
}

bool Scheduler::Resume(Entry& e, uint64_t frame) {
    while (!e.dead && !e.stack.empty()) {
        detail::RoutineFrame top = e.stack.back();
        // Cleared so that a wait from an earlier suspension is not mistaken for a new one.
        top.promise().wait = detail::WaitKind::None;
        top.resume();
        if (e.dead) {
            return false;  // stopped from inside itself
        }
        if (top.done()) {
            // A failure in a nested routine ends the whole entry and is not passed to the awaiting
            // one; the remaining frames stay on the stack for Compact.
            if (top.promise().error) {
                Log::Error("{} routine failed: {}", e.owner->TypeName(), Describe(top.promise().error));
                e.dead = true;
                return false;
            }
            top.destroy();
            e.stack.pop_back();
            continue;  // the awaiting routine goes on in this frame
        }
        detail::RoutinePromise& p = top.promise();
        if (p.wait == detail::WaitKind::Child) {
            // Emptying p.child leaves the stack as the sole holder, so Kill cannot destroy the
            // nested frame twice. If A awaits B, the stack goes from [A] to [A, B], and back to
            // [A] when B finishes.
            e.stack.push_back(std::exchange(p.child, {}));
            continue;  // a nested routine starts at once
        }
        p.beganFrame = frame;
        return true;
    }
    e.dead = true;
    return false;
}

void Scheduler::Advance(float frameTime, uint64_t frame) {
    {
        WalkGuard guard(walking_);
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            Entry& e = entries_[i];
            // The handle is tested before e.owner is followed, since a released component's
            // pointer must not be read.
            if (e.dead || e.stack.empty() || !HandleTable::IsLive(e.ownerHandle) ||
                e.owner->Owner().IsDestroying()) {
                continue;  // an object on its way out runs nothing more
            }
            detail::RoutinePromise& p = e.stack.back().promise();
            // A wait begun in frame 10 first counts in frame 11, even if Start ran before this
            // pass.
            if (p.beganFrame >= frame) {
                continue;  // began this frame: waits count from the next one
            }
            bool ready = false;
            switch (p.wait) {
                case detail::WaitKind::NextFrame:
                    ready = true;
                    break;
                case detail::WaitKind::Seconds:
                    // With frames of 0.1 s, a 0.25 s wait sums to 0.1, 0.2, 0.3 and resumes on the
                    // third.
                    p.elapsed += frameTime;
                    ready = p.elapsed + kWaitSlack >= p.seconds;
                    break;
                case detail::WaitKind::Until:
                    try {
                        // An empty test counts as met; one that throws ends the routine.
                        ready = !p.test || p.test();
                    } catch (const std::exception& ex) {
                        Log::Error("{} routine failed: {}", e.owner->TypeName(), ex.what());
                        e.dead = true;
                    } catch (...) {
                        Log::Error("{} routine failed: unknown failure", e.owner->TypeName());
                        e.dead = true;
                    }
                    break;
                case detail::WaitKind::None:
                case detail::WaitKind::Child:
                    ready = true;
                    break;
            }
            // dead is read again because the test may have thrown or stopped this very routine.
            if (ready && !e.dead) {
                Resume(e, frame);
            }
        }

        const size_t callCount = calls_.size();
        for (size_t i = 0; i < callCount; ++i) {
            Call& c = calls_[i];
            if (c.dead || c.beganFrame >= frame || !HandleTable::IsLive(c.ownerHandle) ||
                c.owner->Owner().IsDestroying()) {
                continue;
            }
            c.elapsed += frameTime;
            if (c.elapsed + kWaitSlack < c.seconds) {
                continue;
            }
            // Marked before the call runs, so inside it IsInvoking no longer counts this record
            // and the same name can be queued anew.
            c.dead = true;
            std::function<void()> call = std::move(c.call);
            try {
                call();
            } catch (const std::exception& ex) {
                Log::Error("{} {} failed: {}", c.owner->TypeName(), c.name, ex.what());
            } catch (...) {
                Log::Error("{} {} failed: unknown failure", c.owner->TypeName(), c.name);
            }
        }
    }
    Compact();
}

void Scheduler::Compact() {
    if (walking_ != 0) {
        return;
    }
    {
        // A frame's locals may stop other routines while they are destroyed:
        // those only mark, and the walk below picks them up.
        WalkGuard guard(walking_);
        // Indexed, with the size read each time, because a destructor may start a routine, and
        // appending to a deque invalidates its iterators.
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].dead) {
                Kill(entries_[i]);
            }
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

// Ids are not reused, so the token of an ended routine matches nothing.
void Scheduler::Stop(RoutineToken token) {
    for (Entry& e : entries_) {
        if (e.id == token.id) {
            e.dead = true;
        }
    }
    Compact();
}

// Delayed calls of the owner stay queued; RemoveOwner ends both kinds.
void Scheduler::StopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner) {
            e.dead = true;
        }
    }
    Compact();
}

bool Scheduler::IsRunning(RoutineToken token) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == token.id && !e.dead; });
}

// Queuing a name twice gives two independent records, and CancelInvoke drops both. With zero
// seconds the call fires on the next frame's pass.
void Scheduler::Invoke(Component& owner, std::string name, float seconds, std::function<void()> call,
                       uint64_t frame) {
    Call& c = calls_.emplace_back();
    c.owner = &owner;
    c.ownerHandle = owner.GetHandle();
    c.name = std::move(name);
    c.seconds = seconds;
    c.beganFrame = frame;
    c.call = std::move(call);
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (Call& c : calls_) {
        if (c.owner == &owner && c.name == name) {
            c.dead = true;
        }
    }
    Compact();
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == &owner && c.name == name && !c.dead; });
}

// The World calls this after OnDestroy and before freeing the object, so outside a walk the
// routines' locals are destroyed while their owner still exists.
void Scheduler::RemoveOwner(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner) {
            e.dead = true;
        }
    }
    for (Call& c : calls_) {
        if (c.owner == &owner) {
            c.dead = true;
        }
    }
    Compact();
}

// A routine and those nested in it share one entry and count as one.
size_t Scheduler::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace fp
