/*
 * Reduces a root's settings and the UiScaler beside it to one finite, positive pixels-per-unit
 * factor, and gathers roots by tag.
 */
#include "engine/ui/UiRoot.hpp"

#include <cmath>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/UiScaler.hpp"

namespace fp {

void UiRoot::Fields(FieldBinder& f) {
    f("sortingOrder", sortingOrder);
    f("worldSpace", worldSpace);
    f("takesTaps", takesTaps);
}

float UiRoot::Scale() const {
    if (worldSpace) return 1;
    const auto* scaler = Owner().GetComponent<UiScaler>();
    if (!scaler || !scaler->Enabled()) return 1;
    const float s = scaler->ScaleFactor();
    // A screen 0 pixels wide can give a factor of 0; 1 replaces it because layout divides the
    // screen size by this.
    return std::isfinite(s) && s > 0 ? s : 1;
}

std::vector<UiRoot*> UiRoot::Tagged(const World& world) {
    std::vector<UiRoot*> out;
    for (SceneObject* o : world.FindAllWithTag(kTag)) {
        if (auto* r = o->GetComponent<UiRoot>()) out.push_back(r);
    }
    return out;
}

}  // namespace fp
