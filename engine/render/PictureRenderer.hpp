// Shows a picture at its object's place in the scene. The picture's world
// size is its pixel rectangle over its pixels per unit, times the object's
// world scale; its pivot sits on the object's world position. Drawn in
// `order` (higher on top; equal orders: the farther z first, then creation).
#pragma once

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace fp {

class Picture;

class PictureRenderer : public Component {
public:
    std::shared_ptr<Picture> picture;  // none draws nothing
    bool flipX = false;                // mirrored left-right about the pivot
    bool flipY = false;
    int order = 0;  // drawing order; higher on top
    Color color{};  // tint and opacity, 0..1

    void Fields(FieldBinder& f) override;

    // The picture's rectangle in world units (x, y of the scene plane), or an
    // empty rectangle at the object's position when there is no picture.
    Rect WorldRect() const;
};

}  // namespace fp
