#include "game/Register.hpp"

#include "engine/assets/ComponentRegistry.hpp"
#include "game/GameManager.hpp"

namespace fp {

void RegisterGameComponents() {
    ComponentRegistry::Add<GameManager>("GameManager");
}

}  // namespace fp
