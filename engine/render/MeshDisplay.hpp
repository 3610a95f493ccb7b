// Shows a triangle mesh at its object: each vertex v lands on the world
// point  object world position + world scale ⊙ v,  textured from `picture`
// (the whole picture is the 0..1 texture square) and tinted by `color`.
// Drawn among the pictures by `order`.
#pragma once

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace fp {

class Mesh;
class Picture;

class MeshDisplay : public Component {
public:
    std::shared_ptr<Mesh> mesh;        // set by code (a mesh builder); none draws nothing
    std::shared_ptr<Picture> picture;  // texture; none: a flat colour
    Color color{};
    int order = 0;

    void Fields(FieldBinder& f) override;

    // The vertex's world position.
    Vector3 WorldVertex(Vector3 local) const;
};

}  // namespace fp
