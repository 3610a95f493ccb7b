/*
 * Gives a World its input, tweens and audio, and finds them again from the World through a
 * registry. The constructor registers the object and adds it to the World as a service. From then
 * on AfterStarts begins the input's frame and Advance moves the tweens by the frame time.
 */
#include "engine/render/EngineServices.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/tween/Tweens.hpp"

namespace fp {

namespace {
// World → its services. Main thread only, a handful of entries at most.
std::vector<std::pair<const World*, EngineServices*>>& Registry() {
    static std::vector<std::pair<const World*, EngineServices*>> r;
    return r;
}
}  // namespace

EngineServices::EngineServices(World& world)
    : world_(&world),
      input_(std::make_unique<Input>(world)),
      tweens_(std::make_unique<Tweens>(world)),
      audio_(std::make_unique<AudioSystem>(world)) {
    auto& r = Registry();
    // A second object for the same World still builds its own parts but is never registered, and
    // with installed_ left unset its destructor leaves the first one's entry alone.
    if (std::any_of(r.begin(), r.end(), [&](const auto& e) { return e.first == &world; })) {
        Log::Error("a World got a second EngineServices; the first stays in use");
        return;
    }
    r.emplace_back(&world, this);
    world.AddService(*this);
    installed_ = true;
}

EngineServices::~EngineServices() {
    if (!installed_) return;
    world_->RemoveService(*this);
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

EngineServices* EngineServices::Of(const World& world) {
    for (const auto& [w, s] : Registry()) {
        if (w == &world) return s;
    }
    return nullptr;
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
    // Clearing the flag keeps the destructor from calling RemoveService on a World that has ended
    // and may be gone by then.
    installed_ = false;
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

void EngineServices::Advance(World&, float frameTime) {
    tweens_->Advance(frameTime);
}

}  // namespace fp
