/*
 * Ties the text name "GameManager" to its class in the component registry.
 */
#include "game/Register.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "game/GameManager.hpp"

namespace fp {

void RegisterGameComponents() {
    ComponentRegistry::Add<GameManager>("GameManager");
}

}  // namespace fp
