/*
 * Binds the template fields of a mesh display and places vertices in the world by scaling first,
 * then adding the owner's position.
 */
#include "engine/render/MeshDisplay.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Picture.hpp"

namespace fp {

void MeshDisplay::Fields(FieldBinder& f) {
    f("picture", picture);
    f("color", color);
    f("order", order);
}

Vector3 MeshDisplay::WorldVertex(Vector3 local) const {
    return Owner().WorldPosition() + local.Scaled(Owner().WorldScale());
}

}  // namespace fp
