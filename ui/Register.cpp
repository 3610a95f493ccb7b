#include "ui/Register.hpp"

#include "engine/assets/ComponentRegistry.hpp"
#include "ui/MusicManager.hpp"
#include "ui/PanelController.hpp"

namespace fp {

void RegisterUiComponents() {
    ComponentRegistry::Add<MusicManager>("MusicManager");
    ComponentRegistry::Add<PanelController>("PanelController");
}

}  // namespace fp
