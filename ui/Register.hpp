// Registers the interface layer's component types for templates.
#pragma once

namespace fp {
void RegisterUiComponents();
}
