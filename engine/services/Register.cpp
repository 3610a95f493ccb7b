/*
 * Pairs each component class with the text name it is registered under, through one
 * ComponentRegistry::Add call per type, and keeps no state of its own.
 */
#include "engine/services/Register.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/render/Box.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/services/ScreenFit.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/RichLabel.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UiRoot.hpp"
#include "engine/ui/UiScaler.hpp"

namespace fp {

void RegisterEngineComponents() {
    // Nothing ties the string to the class: when a class is renamed, the string has to stay as it
    // is for templates that use the old name to keep working.
    ComponentRegistry::Add<PictureRenderer>("PictureRenderer");
    ComponentRegistry::Add<Animator>("Animator");
    ComponentRegistry::Add<Box>("Box");
    ComponentRegistry::Add<MeshDisplay>("MeshDisplay");
    ComponentRegistry::Add<Camera>("Camera");
    ComponentRegistry::Add<SoundEmitter>("SoundEmitter");
    ComponentRegistry::Add<LayoutRect>("LayoutRect");
    ComponentRegistry::Add<UiRoot>("UiRoot");
    ComponentRegistry::Add<UiScaler>("UiScaler");
    ComponentRegistry::Add<Image>("Image");
    // Label has no include of its own above. Its type arrives through one of the other headers, so
    // removing an include that looks unused can break this line.
    ComponentRegistry::Add<Label>("Label");
    ComponentRegistry::Add<RichLabel>("RichLabel");
    ComponentRegistry::Add<Button>("Button");
    ComponentRegistry::Add<Slider>("Slider");
    ComponentRegistry::Add<ScreenFit>("ScreenFit");
}

}  // namespace fp
