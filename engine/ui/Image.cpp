/*
 * Binds an image's fields, the shared graphic ones after its own, and can resize the object's
 * LayoutRect to the picture's pixel size.
 */
#include "engine/ui/Image.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Picture.hpp"
#include "engine/ui/LayoutRect.hpp"

namespace fp {

void Image::Fields(FieldBinder& f) {
    f("picture", picture);
    BindGraphicFields(f);
}

void Image::SetNativeSize() {
    auto* rt = Owner().GetComponent<LayoutRect>();
    if (!picture || !rt) return;
    rt->SetSize(picture->PixelSize());
}

}  // namespace fp
