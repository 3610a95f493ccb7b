/*
 * Binds the names used in templates to C++ types and methods: first the component types, then the
 * methods a tap may call. Both tables are filled by one call, which has to come before a template
 * using these names is loaded. The strings are the contract with the templates, so renaming a
 * class or method here must leave its string as it is.
 */
#include "ui/Register.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "engine/ui/TapActions.hpp"
#include "host/MessageCatalogue.hpp"
#include "ui/ActionLooks.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/CageBadge.hpp"
#include "ui/CageItemController.hpp"
#include "ui/CagePanelController.hpp"
#include "ui/DebugConsole.hpp"
#include "ui/HomePanelController.hpp"
#include "ui/HubPanelController.hpp"
#include "ui/MusicManager.hpp"
#include "ui/PanelController.hpp"
#include "ui/TextBadge.hpp"
#include "ui/ToastPanelController.hpp"

namespace fp {

void RegisterUiComponents() {
    ComponentRegistry::Add<MusicManager>("MusicManager");
    ComponentRegistry::Add<ActionLooks>("ActionLooks");
    ComponentRegistry::Add<CageBadge>("CageBadge");
    ComponentRegistry::Add<TextBadge>("TextBadge");
    // A new panel controller needs a line here as well as its tap actions below.
    ComponentRegistry::Add<PanelController>("PanelController");
    ComponentRegistry::Add<HubPanelController>("HubPanelController");
    ComponentRegistry::Add<AlertPanelController>("AlertPanelController");
    ComponentRegistry::Add<ToastPanelController>("ToastPanelController");
    ComponentRegistry::Add<CagePanelController>("CagePanelController");
    ComponentRegistry::Add<CageItemController>("CageItemController");
    ComponentRegistry::Add<HomePanelController>("HomePanelController");
    ComponentRegistry::Add<DebugConsole>("DebugConsole");
    // Each entry pairs a component type with a method name. ToastPanelController has no entry
    // because it closes on its own timer.
    TapActions::Add<PanelController>("Dismiss", &PanelController::Dismiss);
    // Only ConfirmClick is offered for a hub, so a tap bound here goes through the sound and the
    // callback before the panel shrinks.
    TapActions::Add<HubPanelController>("ConfirmClick", &HubPanelController::ConfirmClick);
    TapActions::Add<AlertPanelController>("OnConfirmClick", &AlertPanelController::OnConfirmClick);
    TapActions::Add<AlertPanelController>("OnCancelClick", &AlertPanelController::OnCancelClick);
    TapActions::Add<CagePanelController>("OnClose", &CagePanelController::OnClose);
    using Home = HomePanelController;
    // InitGoldAndPet, GainGold, UpdateMusic and SendQuit are public too but are not registered as
    // taps here.
    TapActions::Add<Home>("AdoptClick", &Home::AdoptClick);
    TapActions::Add<Home>("FeedClick", &Home::FeedClick);
    TapActions::Add<Home>("CageClick", &Home::CageClick);
    TapActions::Add<Home>("ExitClick", &Home::ExitClick);
    TapActions::Add<Home>("HelpClick", &Home::HelpClick);
    TapActions::Add<Home>("MusicClick", &Home::MusicClick);
    TapActions::Add<Home>("SwimClick", &Home::SwimClick);
    TapActions::Add<Home>("JumpClick", &Home::JumpClick);
    TapActions::Add<Home>("CrawClick", &Home::CrawClick);
    TapActions::Add<Home>("WinClick", &Home::WinClick);
    TapActions::Add<Home>("FreeClick", &Home::FreeClick);
    TapActions::Add<Home>("DeviceInfo", &Home::DeviceInfo);
    // The name comes from a shared constant instead of a literal, and the cast fixes the signature
    // to the one without arguments.
    TapActions::Add<Home>(SameSpelling::RefreshMosquitoTap,
                          static_cast<void (Home::*)()>(&Home::RefreshMosquito));
    TapActions::Add<DebugConsole>("Close", &DebugConsole::Close);
    TapActions::Add<DebugConsole>("Toggle", &DebugConsole::Toggle);
}

}  // namespace fp
