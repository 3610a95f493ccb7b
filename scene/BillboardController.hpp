// The notice board that stands in the pet's place while it is away: a tap
// sends "Retrieve" to the "HomePanel" mailbox (which fetches the pet back)
// and removes the board. Its object needs a Box to take taps; a board that
// is already going takes no second tap, so "Retrieve" goes once.
#pragma once

#include "engine/core/Component.hpp"

namespace fp {

class BillboardController : public Component {
public:
    void OnTap() override;
};

}  // namespace fp
