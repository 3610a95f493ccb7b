// The engine's per-frame services for one World: input (fingers and taps),
// tweens and sound. The World does not own services; whoever makes the
// World makes one EngineServices beside it (either may be destroyed first:
// the World tells its services when it ends):
//
//   World world;
//   EngineServices services(world);   // registered with the World at once
//   services.GetInput().Tap({540, 960});
//   world.Step(1 / 60.0f);
//
// In the frame: AfterStarts applies the fingers fed since the last frame
// and delivers taps; Advance runs the tweens. Engine parts find the
// services of an object's World through EngineServices::Of(world) (tweens,
// sound emitters, the mixer). Without installed services a tween is logged
// and does not run, and a sound emitter plays into nothing. At most one
// EngineServices per World (a second one is logged and stays idle).
#pragma once

#include <memory>

#include "engine/core/World.hpp"

namespace fp {

class AudioSystem;
class Input;
class Tweens;

class EngineServices final : public FrameService {
public:
    explicit EngineServices(World& world);
    ~EngineServices() override;
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // The services installed for the World, or nullptr.
    static EngineServices* Of(const World& world);
    // Those of World::Current(), or nullptr.
    static EngineServices* Current();

    World& GetWorld() const { return *world_; }
    Input& GetInput() { return *input_; }
    Tweens& GetTweens() { return *tweens_; }
    AudioSystem& Audio() { return *audio_; }

    void AfterStarts(World& world) override;
    void OnWorldEnding(World& world) override;
    void Advance(World& world, float frameTime) override;

private:
    void Unlist();

    World* world_;
    bool installed_ = false;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<AudioSystem> audio_;
};

}  // namespace fp
