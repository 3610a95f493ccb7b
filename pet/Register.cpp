/*
 * Ties six pet component classes to string keys in the shared registry. Each key repeats its class
 * name as plain text, so renaming a class does not change the key that templates use.
 */
#include "pet/Register.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "pet/BezierMesh.hpp"
#include "pet/MosquitoController.hpp"
#include "pet/PetController.hpp"
#include "pet/PetShow.hpp"
#include "pet/SimpleAnimator.hpp"
#include "pet/StateController.hpp"

namespace fp {

void RegisterPetComponents() {
    ComponentRegistry::Add<BezierMesh>("BezierMesh");
    ComponentRegistry::Add<SimpleAnimator>("SimpleAnimator");
    ComponentRegistry::Add<StateController>("StateController");
    ComponentRegistry::Add<PetController>("PetController");
    ComponentRegistry::Add<PetShow>("PetShow");
    ComponentRegistry::Add<MosquitoController>("MosquitoController");
}

}  // namespace fp
