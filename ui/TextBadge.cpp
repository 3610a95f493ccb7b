/*
 * Switches a backdrop by writing only its alpha each frame, so its tint survives; an unlinked
 * label counts as empty.
 */
#include "ui/TextBadge.hpp"

#include "engine/assets/FieldBinder.hpp"

namespace fp {

void TextBadge::Fields(FieldBinder& f) {
    f("text", text);
    f("image", image);
}

void TextBadge::OnAfterUpdate() {
    Image* backdrop = image.Get();
    if (!backdrop) return;
    const Label* label = text.Get();
    backdrop->color.a = label && !label->text.empty() ? 1.0f : 0.0f;
}

}  // namespace fp
