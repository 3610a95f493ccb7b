/*
 * Builds one World's input, tweens and sound, lists them for lookup by World, and passes the
 * World's frame calls on to them.
 */
#include "engine/services/EngineServices.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/WorldLookup.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/tween/Tweens.hpp"

namespace fp {

EngineServices::EngineServices(World& world)
    : world_(&world),
      input_(std::make_unique<Input>(world)),
      tweens_(std::make_unique<Tweens>(world)),
      audio_(std::make_unique<AudioSystem>(world)) {
    // Refused when the World already has one. The flag then stays false, so destroying this one
    // leaves the first one's listing alone.
    if (!WorldLookup<EngineServices>::List(world, *this)) {
        Log::Error("a World got a second EngineServices; the first stays in use");
        return;
    }
    WorldLookup<Tweens>::List(world, *tweens_);
    WorldLookup<AudioSystem>::List(world, *audio_);
    world.AddService(*this);
    installed_ = true;
}

EngineServices::~EngineServices() {
    if (!installed_) return;
    world_->RemoveService(*this);
    Unlist();
}

EngineServices* EngineServices::Of(const World& world) {
    return WorldLookup<EngineServices>::Of(world);
}

EngineServices* EngineServices::Current() {
    const World* w = World::Current();
    return w ? Of(*w) : nullptr;
}

void EngineServices::AfterStarts(World&) {
    input_->BeginFrame();
}

void EngineServices::OnWorldEnding(World&) {
    if (!installed_) return;
    // Cleared while the World is ending, so the destructor does not call RemoveService on a dead
    // one.
    installed_ = false;
    Unlist();
}

// Shared by both ways of ending; the installed flag lets it run once at most.
void EngineServices::Unlist() {
    WorldLookup<EngineServices>::Unlist(*this);
    WorldLookup<Tweens>::Unlist(*tweens_);
    WorldLookup<AudioSystem>::Unlist(*audio_);
}

void EngineServices::Advance(World&, float frameTime) {
    tweens_->Advance(frameTime);
}

}  // namespace fp
