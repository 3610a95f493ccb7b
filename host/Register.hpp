// Names the host layer's components for templates: "Mediator",
// "AppProxyManager", "InteractionScript". Call once at start-up.
#pragma once

namespace fp {

void RegisterHostComponents();

}  // namespace fp
