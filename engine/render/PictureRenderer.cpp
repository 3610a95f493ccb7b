/*
 * Binds the renderer's fields and works out the picture's world rectangle from its size, its pivot
 * and the owner's transform.
 */
#include "engine/render/PictureRenderer.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Picture.hpp"

namespace fp {

void PictureRenderer::Fields(FieldBinder& f) {
    f("picture", picture);
    f("flipX", flipX);
    f("flipY", flipY);
    f("order", order);
    f("color", color);
}

Rect PictureRenderer::WorldRect() const {
    const Vector3 p = Owner().WorldPosition();
    if (!picture) return {p.x, p.y, 0, 0};
    const Vector3 s = Owner().WorldScale();
    const Vector2 size = picture->WorldSize();
    const float w = size.x * std::abs(s.x);
    const float h = size.y * std::abs(s.y);
    // A mirrored picture turns about its pivot.
    const bool mirrorX = flipX != (s.x < 0);
    // A flip and a negative scale cancel each other out.
    const bool mirrorY = flipY != (s.y < 0);
    const Vector2 pivot = picture->Pivot();
    // With p.x 10, w 4 and pivot.x 0.25 the left edge is 9; mirrored, it is 7, and the pivot stays
    // at 10.
    const float left = mirrorX ? p.x - (1 - pivot.x) * w : p.x - pivot.x * w;
    const float bottom = mirrorY ? p.y - (1 - pivot.y) * h : p.y - pivot.y * h;
    return {left, bottom, w, h};
}

}  // namespace fp
