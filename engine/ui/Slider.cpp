/*
 * Keeps a value between 0 and 1 and mirrors it into the fill rectangle's anchors, both from
 * SetValue and after each update.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.hpp"
#include "engine/ui/LayoutRect.hpp"

namespace fp {

namespace {
// Not a number counts as 0; infinities as their end.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : (v > 0 ? 1.0f : 0.0f);
}
}  // namespace

void Slider::Fields(FieldBinder& f) {
    f("value", value);
    f("fillRect", fillRect);
}

void Slider::SetValue(float v) {
    value = Clamp01(v);
    SyncFill();
}

float Slider::Value() const {
    // Clamped again on reading, because `value` can be written directly without passing through
    // SetValue.
    return Clamp01(value);
}

void Slider::OnAfterUpdate() {
    SyncFill();
}

// Does nothing without a fill rectangle. A value of 0.25 makes the anchor box the left quarter of
// the parent.
void Slider::SyncFill() {
    if (auto* fill = fillRect.Get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = Value();
    }
}

}  // namespace fp
