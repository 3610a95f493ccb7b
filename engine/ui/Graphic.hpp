// What the user interface draws: the common part of images and labels. Its
// rectangle is the LayoutRect of its object (or the rectangle passed
// through from above). A graphic that is a tap target blocks taps to what
// lies beneath it, inside and outside the interface.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace fp {

class Graphic : public Component {
public:
    Color color{};              // tint and opacity, 0..1
    bool raycastTarget = true;  // takes (and blocks) taps

    // In screen pixels; empty when not under a user-interface root.
    Rect ScreenRect() const;
    // Interface units: the rectangle in the object's own space.
    Rect LocalRect() const;

protected:
    void BindGraphicFields(FieldBinder& f);
};

}  // namespace fp
