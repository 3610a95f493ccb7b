// Registers the pet layer's component types for templates.
// Call once at start-up (again is harmless).
#pragma once

namespace fp {
void RegisterPetComponents();
}
