/*
 * Works out the box's world rectangle on each call from its object's position and scale; no
 * rotation is applied.
 */
#include "engine/render/Box.hpp"

#include <cmath>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"

namespace fp {

void Box::Fields(FieldBinder& f) {
    f("size", size);
    f("offset", offset);
}

Rect Box::WorldRect() const {
    const Vector3 p = Owner().WorldPosition();
    const Vector3 s = Owner().WorldScale();
    // A mirrored object keeps a positive extent: size 2 at scale -3 is 6 wide. The offset below
    // keeps the sign, so it flips along.
    const float w = size.x * std::abs(s.x);
    const float h = size.y * std::abs(s.y);
    const Vector2 c{p.x + offset.x * s.x, p.y + offset.y * s.y};
    return {c.x - w / 2, c.y - h / 2, w, h};
}

}  // namespace fp
