/*
 * Binds three component types to the strings that templates name them by, so changing a string
 * here affects those templates.
 */
#include "host/Register.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "host/AppProxyManager.hpp"
#include "host/InteractionScript.hpp"
#include "host/Mediator.hpp"

namespace fp {

void RegisterHostComponents() {
    ComponentRegistry::Add<Mediator>("Mediator");
    ComponentRegistry::Add<AppProxyManager>("AppProxyManager");
    ComponentRegistry::Add<InteractionScript>("InteractionScript");
}

}  // namespace fp
