// The untyped heart of StateMachine<E>: states are the numbers 0..n-1, each
// with a name, and steps are bound by name ("Swim_Enter", "Swim_Exit",
// "Swim_Finally"). See StateMachine.hpp for the contract.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.hpp"

namespace fp {

class Component;

class StateMachineCore {
public:
    using Step = std::function<void()>;
    using RoutineStep = std::function<Routine()>;

    // `names[i]` names state i. The owner runs the enter routines; it must
    // outlive the machine's use (the machine is normally one of its fields).
    StateMachineCore(Component& owner, std::vector<std::string> names);
    StateMachineCore(const StateMachineCore&) = delete;
    StateMachineCore& operator=(const StateMachineCore&) = delete;

    // Binds a step by its name: a state's name and "_Enter", "_Exit" or
    // "_Finally". An unknown state or suffix, or a routine bound to anything
    // but "_Enter", throws std::invalid_argument. Binding again replaces.
    void Bind(std::string_view stepName, Step step);
    void BindRoutine(std::string_view stepName, RoutineStep step);

    void Change(int state);
    std::optional<int> Current() const { return current_; }
    // The change held back while an enter routine runs, if any.
    std::optional<int> Held() const { return held_; }
    // True while the current state's enter routine runs.
    bool Entering() const;

    int StateCount() const { return static_cast<int>(names_.size()); }
    const std::string& NameOf(int state) const;

private:
    struct Steps {
        Step enter;
        RoutineStep enterRoutine;
        Step exit;
        Step finally;
    };
    enum class Kind { Enter, Exit, Finally };

    Steps& Slot(std::string_view stepName, Kind& kind);
    void Apply(int state);
    void EnterEnded();
    Routine RunEnter(Routine inner);

    Component& owner_;
    std::vector<std::string> names_;
    std::vector<Steps> steps_;
    std::optional<int> current_;
    std::optional<int> held_;
    bool transitioning_ = false;  // exit, finally or enter steps are running
    bool entering_ = false;       // the current state's enter routine has not ended
    RoutineToken enterToken_{};
};

}  // namespace fp
