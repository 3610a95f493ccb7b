#include "ui/Register.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "engine/ui/TapActions.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/HubPanelController.hpp"
#include "ui/MusicManager.hpp"
#include "ui/PanelController.hpp"
#include "ui/ToastPanelController.hpp"

namespace fp {

void RegisterUiComponents() {
    ComponentRegistry::Add<MusicManager>("MusicManager");
    ComponentRegistry::Add<PanelController>("PanelController");
    ComponentRegistry::Add<HubPanelController>("HubPanelController");
    ComponentRegistry::Add<AlertPanelController>("AlertPanelController");
    ComponentRegistry::Add<ToastPanelController>("ToastPanelController");
    TapActions::Add<HubPanelController>("ConfirmClick", &HubPanelController::ConfirmClick);
    TapActions::Add<AlertPanelController>("OnConfirmClick", &AlertPanelController::OnConfirmClick);
    TapActions::Add<AlertPanelController>("OnCancelClick", &AlertPanelController::OnCancelClick);
}

}  // namespace fp
