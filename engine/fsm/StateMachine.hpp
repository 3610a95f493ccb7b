// A small state machine over an enumeration whose values are 0..n-1, bound
// to the component that owns it.
//
// Steps are found by state name: the owner binds "<State>_Enter",
// "<State>_Exit" and "<State>_Finally" once, when it builds the machine; a
// state without them has none. An enter step may be a routine (several
// frames); it is started on the owner at once, runs up to its first wait in
// the call that entered the state, and is resumed by the frame loop.
//
// Change(s):
//   - s is the current state: ignored, no step runs;
//   - an enter routine is still running: the change is held back and
//     applied as the routine ends (in that same frame); a newer request
//     replaces the held one;
//   - otherwise: the current state's exit step, its finally step, s becomes
//     current, s's enter step.
// A change asked for by a step while a change is under way (an enter step
// changing state at once) is held the same way and applied right after.
// An enter routine that is stopped from outside (its owner went inactive)
// no longer holds changes back. Before the first change there is no
// current state.
//
//   enum class Light { Red, Green };
//   StateMachine<Light> fsm(*this, {"Red", "Green"});
//   fsm.Bind("Green_Enter", [this] { ... });
//   fsm.BindRoutine("Red_Enter", [this] { return Blink(); });
//   fsm.Change(Light::Green);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/fsm/StateMachineCore.hpp"

namespace fp {

template <class E>
class StateMachine {
public:
    StateMachine(Component& owner, std::vector<std::string> names) : core_(owner, std::move(names)) {}

    void Bind(std::string_view stepName, StateMachineCore::Step step) {
        core_.Bind(stepName, std::move(step));
    }
    void BindRoutine(std::string_view stepName, StateMachineCore::RoutineStep step) {
        core_.BindRoutine(stepName, std::move(step));
    }

    void Change(E state) { core_.Change(static_cast<int>(state)); }
    std::optional<E> Current() const { return Cast(core_.Current()); }
    std::optional<E> Held() const { return Cast(core_.Held()); }
    bool Entering() const { return core_.Entering(); }
    const std::string& NameOf(E state) const { return core_.NameOf(static_cast<int>(state)); }

private:
    static std::optional<E> Cast(std::optional<int> v) {
        if (!v) return std::nullopt;
        return static_cast<E>(*v);
    }
    StateMachineCore core_;
};

}  // namespace fp
