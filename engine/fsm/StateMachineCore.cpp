/*
 * Carries out changes between numbered states and runs the steps bound to them. Change either
 * holds a request back or hands it to Apply, which runs the steps and then loops on whatever was
 * held meanwhile. An enter routine can outlast Apply, so RunEnter wraps it and EnterEnded applies
 * the held change when it finishes. transitioning_ and entering_ together decide whether a request
 * has to wait.
 */
#include "engine/fsm/StateMachineCore.hpp"

#include <stdexcept>
#include <utility>

#include "engine/core/Component.hpp"

namespace fp {

namespace {
constexpr std::string_view kEnter = "_Enter";
constexpr std::string_view kExit = "_Exit";
constexpr std::string_view kFinally = "_Finally";
}  // namespace

StateMachineCore::StateMachineCore(Component& owner, std::vector<std::string> names)
    : owner_(owner), names_(std::move(names)), steps_(names_.size()) {}

const std::string& StateMachineCore::NameOf(int state) const {
    return names_.at(static_cast<size_t>(state));
}

// The suffix picks the kind, and the rest must equal a state's name exactly: "Swim_Exit" gives
// Kind::Exit and the steps of "Swim". If two states share a name, the first one gets the step.
StateMachineCore::Steps& StateMachineCore::Slot(std::string_view stepName, Kind& kind) {
    std::string_view state;
    if (stepName.ends_with(kEnter)) {
        kind = Kind::Enter;
        state = stepName.substr(0, stepName.size() - kEnter.size());
    } else if (stepName.ends_with(kExit)) {
        kind = Kind::Exit;
        state = stepName.substr(0, stepName.size() - kExit.size());
    } else if (stepName.ends_with(kFinally)) {
        kind = Kind::Finally;
        state = stepName.substr(0, stepName.size() - kFinally.size());
    } else {
        throw std::invalid_argument("not a step name: " + std::string(stepName));
    }
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == state) return steps_[i];
    }
    throw std::invalid_argument("no state named " + std::string(state));
}

void StateMachineCore::Bind(std::string_view stepName, Step step) {
    Kind kind{};
    Steps& s = Slot(stepName, kind);
    switch (kind) {
        case Kind::Enter:
            s.enter = std::move(step);
            // Apply looks at enterRoutine first, so a routine left here would hide the new plain
            // step.
            s.enterRoutine = nullptr;
            break;
        case Kind::Exit:
            s.exit = std::move(step);
            break;
        case Kind::Finally:
            s.finally = std::move(step);
            break;
    }
}

void StateMachineCore::BindRoutine(std::string_view stepName, RoutineStep step) {
    Kind kind{};
    Steps& s = Slot(stepName, kind);
    if (kind != Kind::Enter)
        throw std::invalid_argument("only an enter step spans frames: " + std::string(stepName));
    s.enterRoutine = std::move(step);
    s.enter = nullptr;
}

bool StateMachineCore::Entering() const {
    // A routine stopped from outside never reports its end: ask the scheduler.
    return entering_ && owner_.IsRunning(enterToken_);
}

void StateMachineCore::Change(int state) {
    if (state < 0 || state >= StateCount()) throw std::out_of_range("no state " + std::to_string(state));
    if (transitioning_ || Entering()) {
        held_ = state;
        return;
    }
    // After a routine was stopped from outside, entering_ is still set although Entering() is
    // false; left so, it would make Apply return before taking a held change. A request still held
    // from that time is older than this one and is dropped.
    entering_ = false;
    held_.reset();
    Apply(state);
}

void StateMachineCore::Apply(int state) {
    for (;;) {
        if (current_ != state) {
            transitioning_ = true;
            if (current_) {
                Steps& old = steps_[static_cast<size_t>(*current_)];
                if (old.exit) old.exit();
                if (old.finally) old.finally();
            }
            current_ = state;
            Steps& now = steps_[static_cast<size_t>(state)];
            if (now.enterRoutine) {
                // Set before the start, because the routine may reach its end inside StartRoutine,
                // where EnterEnded clears the flag again.
                entering_ = true;
                enterToken_ = owner_.StartRoutine(RunEnter(now.enterRoutine()));
                // Ended at once (no wait), or refused on an inactive owner.
                if (!owner_.IsRunning(enterToken_)) entering_ = false;
            } else if (now.enter) {
                now.enter();
            }
            transitioning_ = false;
        }
        // If the plain enter step of state 1 calls Change(2), held_ is 2 here, and the next round
        // leaves 1 and enters 2 without recursion.
        if (entering_ || !held_) return;
        state = *held_;
        held_.reset();
    }
}

// Taking the routine by value keeps it in this coroutine's own frame across its waits.
Routine StateMachineCore::RunEnter(Routine inner) {
    co_await std::move(inner);
    EnterEnded();
}

void StateMachineCore::EnterEnded() {
    entering_ = false;
    if (transitioning_) return;  // ended inside Apply, which takes the held change itself
    if (!held_) return;
    const int state = *held_;
    held_.reset();
    Apply(state);
}

}  // namespace fp
