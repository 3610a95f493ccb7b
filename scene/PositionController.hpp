// A marker that jumps to the virtual-screen point (1080, 1920) of a
// 1920-high virtual screen on every tap, wherever the tap lands: the screen
// point (1080 × H / 1920, H) for a screen H pixels high, logged as
// "(x, y)" with one decimal and converted with ScreenDepth. Listens from its
// first frame, and not while it is disabled.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/input/ScreenDepth.hpp"

namespace fp {

class PositionController : public Component {
public:
    fp::ScreenDepth ScreenDepth;  // screen point to world

    void Fields(FieldBinder& f) override;

protected:
    void OnStart() override;

private:
    void OnFingerTap();
};

}  // namespace fp
