// Registers the rules layer's component types for templates.
#pragma once

namespace fp {
void RegisterGameComponents();
}
