#include "pet/Register.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "pet/BezierMesh.hpp"
#include "pet/SimpleAnimator.hpp"

namespace fp {

void RegisterPetComponents() {
    ComponentRegistry::Add<BezierMesh>("BezierMesh");
    ComponentRegistry::Add<SimpleAnimator>("SimpleAnimator");
}

}  // namespace fp
