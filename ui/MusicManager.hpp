// The game's one sound-effect player. Every effect plays on its one linked
// source, so starting a sound cuts off the one that was playing. The first
// player created becomes Instance (and the rules layer's sound player); a
// second one removes its own object at creation. It is not kept across a
// scene change.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Singleton.hpp"
#include "game/SoundEffects.hpp"

namespace fp {

class SoundEmitter;

class MusicManager final : public Component, public Singleton<MusicManager>, public SoundEffectPlayer {
public:
    Ref<SoundEmitter> source;  // the sound source set in the scene

    void Fields(FieldBinder& f) override;

    // Plays the audio resource "Audio/" + name once on the source, from the
    // start. Nothing without a linked source; a missing sound plays nothing.
    void PlayMusic(const std::string& name) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace fp
