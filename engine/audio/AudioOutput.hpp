// Where sounds go: headless a recorder (HeadlessAudio), with the window the
// real device. A voice is one emitter's channel: a new Start on a voice
// cuts what that voice was playing. Gains are linear factors (mixer volume
// × emitter volume), 0 silent.
#pragma once

#include <cstdint>

namespace fp {

class Sound;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // `sound` outlives the voice's playback (the emitter holds it).
    virtual void Start(uint64_t voice, const Sound& sound, bool loop, float gain) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual void SetGain(uint64_t voice, float gain) = 0;
};

}  // namespace fp
