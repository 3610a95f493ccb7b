/*
 * Keeps one process-wide table from component type and action name to a function, filled by Add
 * and searched by Run.
 */
#include "engine/ui/TapActions.hpp"

#include <map>
#include <utility>

#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

namespace {
std::map<std::pair<std::type_index, std::string>, std::function<void(Component&)>, std::less<>>& Table() {
    // Created on first use, so it exists however early the first Add comes.
    static std::map<std::pair<std::type_index, std::string>, std::function<void(Component&)>, std::less<>> t;
    return t;
}
}  // namespace

void TapActions::Add(std::type_index type, std::string name, std::function<void(Component&)> action) {
    // Adding the same type and name again replaces the earlier action.
    Table()[{type, std::move(name)}] = std::move(action);
}

bool TapActions::Run(SceneObject& target, std::string_view name) {
    const auto& table = Table();
    // Index walk: an action may add components to the object.
    for (size_t i = 0; i < target.Components().size(); ++i) {
        Component& c = *target.Components()[i];
        // The key is the component's exact runtime type: an action added for a base class is not
        // found on a derived one.
        auto it = table.find(std::make_pair(std::type_index(typeid(c)), std::string(name)));
        if (it == table.end()) continue;
        it->second(c);
        return true;
    }
    Log::Error("no tap action {} on {}", std::string(name), target.Path());
    return false;
}

}  // namespace fp
