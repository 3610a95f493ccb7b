/*
 * Filters the World's objects down to the live, active ones that carry a panel controller, keeping
 * their order, so that TopPanel only has to take the last.
 */
#include "app/OpenPanels.hpp"

#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace fp {

namespace {

bool IsPanel(const SceneObject& o) {
    constexpr std::string_view suffix = "PanelController";
    for (const auto& c : o.Components()) {
        // The match is on the ending of the type's name: a "ShopPanelController" counts, and
        // "HomePanelController" needs its own exclusion.
        const std::string type = c->TypeName();
        if (type.ends_with(suffix) && type != "HomePanelController") return true;
    }
    return false;
}

}  // namespace

std::vector<SceneObject*> OpenPanels(World& world) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : world.Objects()) {
        if (!o->IsDestroying() && o->ActiveInHierarchy() && IsPanel(*o)) out.push_back(o);
    }
    return out;
}

SceneObject* TopPanel(World& world) {
    const std::vector<SceneObject*> open = OpenPanels(world);
    return open.empty() ? nullptr : open.back();
}

}  // namespace fp
