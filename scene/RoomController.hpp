// The room in the scene: a tap shows the hub panel "UI/RoomPanel" with no
// message, no confirm text and no callback (the template carries its own
// texts). Its object needs a Box to take taps.
#pragma once

#include "engine/core/Component.hpp"

namespace fp {

class RoomController : public Component {
public:
    static constexpr const char* kPanelPath = "UI/RoomPanel";

    void OnTap() override;
};

}  // namespace fp
