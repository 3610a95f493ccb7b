/*
 * Empties a mesh and checks its arrays against each other, stopping at the first count or index
 * that does not fit.
 */
#include "engine/render/Mesh.hpp"

namespace fp {

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    uv.clear();
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    for (int32_t i : triangles) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    }
    return true;
}

}  // namespace fp
