#include "ui/Register.hpp"

#include "engine/assets/ComponentRegistry.hpp"
#include "ui/MusicManager.hpp"

namespace fp {

void RegisterUiComponents() { ComponentRegistry::Add<MusicManager>("MusicManager"); }

} // namespace fp
