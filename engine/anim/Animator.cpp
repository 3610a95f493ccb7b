#include "engine/anim/Animator.hpp"

#include "engine/anim/ClipGraph.hpp"
#include "engine/core/World.hpp"

namespace fp {

void Animator::OnUpdate() {
    // Held for the update: a track that deactivates this object must not
    // free the graph under its own evaluation.
    if (auto graph = graph_.lock()) graph->Update(Owner(), GetWorld().FrameTime());
}

}  // namespace fp
