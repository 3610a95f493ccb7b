// How big an interface unit is on the screen, for the overlay root on the
// same object:
//   ScaleWithScreenSize:  (W / refW)^(1 − match) × (H / refH)^match
//                         (match 0 follows the width, 1 the height);
//   ConstantPixelSize:    scaleFactor;
//   ConstantPhysicalSize: screen dpi / physicalUnitsPerInch (an interface
//                         unit keeps its size in inches; fallbackScreenDpi
//                         when the screen does not say its dpi).
// A reference side, scale factor or dpi that is not positive counts as 1.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace fp {

enum class ScaleMode { ScaleWithScreenSize, ConstantPixelSize, ConstantPhysicalSize };

class UiScaler : public Component {
public:
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};  // pixels
    float match = 0;                          // 0..1
    float scaleFactor = 1;
    float physicalUnitsPerInch = 72;  // interface units per inch (points)
    float fallbackScreenDpi = 96;

    void Fields(FieldBinder& f) override;

    // Screen pixels per interface unit for the current screen.
    float ScaleFactor() const;
};

}  // namespace fp
