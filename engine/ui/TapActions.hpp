// Named operations of component types that a template can bind to a
// button's tap ("Dismiss" on a panel controller):
//
//   TapActions::Add<PanelController>("Dismiss", &PanelController::Dismiss);
//   { "type": "Button", "tapTargets": ["."], "tapActions": ["Dismiss"] }
//
// Register once at start-up, beside the component types.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

namespace fp {

class Component;
class SceneObject;

class TapActions {
public:
    template <class T>
    static void Add(std::string name, void (T::*method)()) {
        Add(std::type_index(typeid(T)), std::move(name),
            [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }
    static void Add(std::type_index type, std::string name, std::function<void(Component&)> action);

    // Runs the action on the first component of `target` whose type offers
    // it; false (logged) when none does.
    static bool Run(SceneObject& target, std::string_view name);
};

}  // namespace fp
