// A triangle mesh in the local space of the object that shows it: vertices
// (world units at scale 1), triangles as index triples into the vertices,
// and one texture coordinate per vertex (0..1, v upwards) or none.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"

namespace fp {

class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;  // three indices per triangle
    std::vector<Vector2> uv;         // empty, or one per vertex

    void Clear();
    bool IsEmpty() const { return triangles.empty(); }
    // Every index names a vertex, the index count is a multiple of three and
    // the texture coordinates are absent or one per vertex. A drawer draws
    // nothing of a mesh that is not valid.
    bool IsValid() const;
    size_t TriangleCount() const { return triangles.size() / 3; }
};

}  // namespace fp
