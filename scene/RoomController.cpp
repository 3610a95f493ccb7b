/*
 * Answers a tap by asking UIUtilities for one fixed panel path.
 */
#include "scene/RoomController.hpp"

#include <optional>

#include "ui/UIUtilities.hpp"

namespace fp {

void RoomController::OnTap() {
    UIUtilities::ShowHubWithPath(kPanelPath, std::nullopt, std::nullopt, nullptr);
}

}  // namespace fp
