// Registers the scene layer's component types for templates.
#pragma once

namespace fp {
void RegisterSceneComponents();
}
