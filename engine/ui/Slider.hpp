// A bar showing a value from 0 to 1 (a progress bar). The optional fill
// rectangle is stretched from the left to `value` of the width: its
// anchorMax.x follows the value after every frame's updates and tweens, and
// at once through SetValue.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class LayoutRect;

class Slider : public Component {
public:
    float value = 0;  // 0..1; a tween may write it directly
    Ref<LayoutRect> fillRect;

    void Fields(FieldBinder& f) override;

    // Clamped to 0..1 (not a number: 0).
    void SetValue(float v);
    // The value clamped to 0..1.
    float Value() const;

protected:
    void OnAfterUpdate() override;

private:
    void SyncFill();
};

}  // namespace fp
