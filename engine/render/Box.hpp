// A 2D box: the tappable area of a scene object, in world units, centred on
// the object's world position (plus offset), scaled by its world scale.
// When a finger taps, the user interface has the first chance; otherwise the
// topmost box under the finger takes the tap and every effective component
// of its object gets OnTap. Topmost: nearest the camera (smallest z), then
// the higher drawing order of a PictureRenderer on the object, then the
// later created.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace fp {

class Box : public Component {
public:
    Vector2 size{1, 1};  // world units at scale 1
    Vector2 offset{};    // centre offset from the object, world units at scale 1

    void Fields(FieldBinder& f) override;

    Rect WorldRect() const;
    bool ContainsWorldPoint(Vector2 p) const { return WorldRect().Contains(p); }
};

}  // namespace fp
