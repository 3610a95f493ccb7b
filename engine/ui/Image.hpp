// A picture in the user interface, stretched over its rectangle and tinted
// by its colour.
#pragma once

#include <memory>

#include "engine/ui/Graphic.hpp"

namespace fp {

class Picture;

class Image : public Graphic {
public:
    std::shared_ptr<Picture> picture;  // none: a flat colour

    void Fields(FieldBinder& f) override;

    // The object's LayoutRect takes the picture's size in pixels as
    // interface units. Nothing without a picture or a LayoutRect.
    void SetNativeSize();
};

}  // namespace fp
