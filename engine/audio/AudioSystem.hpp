// The sound side of one World: its mixer, its output (the headless
// recorder unless the window installs its device) and the voices that
// are playing. Owned by the World's EngineServices; emitters find it
// through their World.
#pragma once

#include <cstdint>
#include <map>

#include "engine/audio/HeadlessAudio.hpp"
#include "engine/audio/Mixer.hpp"

namespace fp {

class Sound;
class World;

class AudioSystem {
public:
    explicit AudioSystem(World& world);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem();

    // The system of the World's installed services, or nullptr.
    static AudioSystem* Of(const World& world);
    static AudioSystem* Current();  // of World::Current()

    Mixer& GetMixer() { return mixer_; }
    HeadlessAudio& Recorder() { return recorder_; }
    AudioOutput& Output() { return output_ ? *output_ : recorder_; }
    // nullptr puts the recorder back. Voices playing on the old output are
    // stopped there.
    void SetOutput(AudioOutput* output);

    // Emitter plumbing. Volumes are the emitter's 0..1 factor; the mixer's
    // gain is applied here.
    uint64_t NewVoice() { return nextVoice_++; }
    void Start(uint64_t voice, const Sound& sound, bool loop, float volume);
    void Stop(uint64_t voice);
    void SetVolume(uint64_t voice, float volume);

private:
    void ApplyMixer();

    Mixer mixer_;
    HeadlessAudio recorder_;
    AudioOutput* output_ = nullptr;
    std::map<uint64_t, float> voices_;  // started and not stopped: voice → emitter volume
    uint64_t nextVoice_ = 1;
};

}  // namespace fp
