/*
 * Plays named effects through one shared emitter and serves the rules layer for as long as it is
 * installed.
 */
#include "ui/MusicManager.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

void MusicManager::Fields(FieldBinder& f) {
    f("source", source);
}

void MusicManager::OnCreate() {
    Log::Info(Device::ModelName());
    // A refused duplicate stops here, so it never takes over as the installed effect player.
    if (!ClaimInstance()) return;
    SoundEffects::Install(this);
}

void MusicManager::OnDestroy() {
    SoundEffects::Uninstall(this);
    ReleaseInstance();
}

void MusicManager::PlayMusic(const std::string& name) {
    SoundEmitter* emitter = source.Get();
    if (!emitter) return;
    emitter->clip = Sounds::Load("Audio/" + name);
    emitter->loop = false;
    emitter->Play();
}

}  // namespace fp
