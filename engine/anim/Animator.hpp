// The animation component of an object: runs the clip graph bound to it
// (ClipGraph::CreateOutput) once per frame in its update, advancing the
// graph by the frame time and writing its values onto this object and the
// objects below it. It does not own the graph: once the graph's owner drops
// it, the Animator holds nothing and animates nothing.
#pragma once

#include <memory>

#include "engine/core/Component.hpp"

namespace fp {

class ClipGraph;

class Animator : public Component {
public:
    // The bound graph, or nullptr.
    std::shared_ptr<ClipGraph> Graph() const { return graph_.lock(); }
    void Unbind() { graph_.reset(); }

protected:
    void OnUpdate() override;

private:
    friend class ClipGraph;
    std::weak_ptr<ClipGraph> graph_;
};

}  // namespace fp
