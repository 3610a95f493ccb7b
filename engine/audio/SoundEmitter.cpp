/*
 * Drives one mixer voice for the emitter and keeps its own record of what is playing. Play takes a
 * voice on first use and reuses it afterwards; Stop and SetVolume act on that same voice.
 * IsPlaying is worked out from game time, so it answers even when there is no mixer.
 */
#include "engine/audio/SoundEmitter.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/core/World.hpp"

namespace fp {

void SoundEmitter::Fields(FieldBinder& f) {
    f("clip", clip);
    f("loop", loop);
    f("volume", volume);
    f("playOnStart", playOnStart);
}

void SoundEmitter::Play() {
    Stop();
    if (!clip || !IsEffective()) return;
    AudioSystem* audio = AudioSystem::Of(GetWorld());
    if (audio) {
        if (voice_ == 0) voice_ = audio->NewVoice();
        audio->Start(voice_, *clip, loop, volume);
    }
    playing_ = true;
    playingLoop_ = loop;
    startedAt_ = GetWorld().GameTime();
    length_ = clip->Length();
}

void SoundEmitter::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioSystem* audio = AudioSystem::Of(GetWorld()); audio && voice_ != 0) audio->Stop(voice_);
}

bool SoundEmitter::IsPlaying() const {
    if (!playing_) return false;
    // A 2-second one-shot started at game time 10 stops counting at 12, though playing_ stays set
    // until Stop.
    return playingLoop_ || GetWorld().GameTime() - startedAt_ < length_;
}

void SoundEmitter::SetVolume(float v) {
    volume = v;
    if (!playing_) return;
    if (AudioSystem* audio = AudioSystem::Of(GetWorld()); audio && voice_ != 0) audio->SetVolume(voice_, v);
}

void SoundEmitter::OnStart() {
    if (playOnStart) Play();
}

void SoundEmitter::OnDisable() {
    Stop();
}

}  // namespace fp
