/*
 * Exposes a graphic's rectangle through UiLayout, in screen pixels or in its own space, and binds
 * the fields that derived graphics add to their own.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/UiLayout.hpp"

namespace fp {

Rect Graphic::ScreenRect() const {
    const auto r = UiLayout::ScreenRect(Owner());
    return r ? *r : Rect{};
}

Rect Graphic::LocalRect() const {
    return UiLayout::LocalRect(Owner());
}

void Graphic::BindGraphicFields(FieldBinder& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

}  // namespace fp
