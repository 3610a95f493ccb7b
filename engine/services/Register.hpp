// Registers every component type of the engine's render, audio and
// user-interface modules with the ComponentRegistry, so templates can name
// them: PictureRenderer, Animator, Box, MeshDisplay, Camera, SoundEmitter,
// LayoutRect, UiRoot, UiScaler, Image, Label, RichLabel, Button, Slider.
// Call once at start-up (again is harmless).
#pragma once

namespace fp {

void RegisterEngineComponents();

}  // namespace fp
