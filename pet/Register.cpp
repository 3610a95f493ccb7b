#include "pet/Register.hpp"

#include "engine/assets/ComponentRegistry.hpp"
#include "pet/BezierMesh.hpp"

namespace fp {

void RegisterPetComponents() { ComponentRegistry::Add<BezierMesh>("BezierMesh"); }

} // namespace fp
