// The engine's sound output on SDL_mixer: each voice plays on a mixer
// channel of its own while it sounds, at the gain the audio system gives
// (the "MainVolume" mixer parameter, in decibels, is already in it), as a
// channel volume of 0..128. Clips are read from their WAV files once and
// kept.
//
// Open() starts the sound device; with no device it falls back to SDL's
// dummy driver, and if that fails too it logs one line and stays silent:
// the game plays on either way. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/AudioOutput.hpp"
#include "engine/sdl/SdlTypes.hpp"

namespace fp {

class MixerAudio final : public AudioOutput {
public:
    static constexpr int kChannels = 32;

    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // False when no device (not even the dummy one) opened: silent.
    bool Open();
    bool IsOpen() const { return open_; }
    // The driver in use ("pulseaudio", "alsa", "dummy"), empty when silent.
    std::string Driver() const;

    void Start(uint64_t voice, const Sound& sound, bool loop, float gain) override;
    void Stop(uint64_t voice) override;
    void SetGain(uint64_t voice, float gain) override;

    // The voice is sounding now.
    bool IsPlaying(uint64_t voice) const;
    // Its channel volume, 0..128; -1 when it is not sounding.
    int Volume(uint64_t voice) const;

private:
    int ChannelOf(uint64_t voice) const;
    Mix_Chunk* Chunk(const std::string& file);

    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // file → clip (nullptr: unreadable)
    std::map<uint64_t, int> channels_;          // voice → the channel it was started on
};

}  // namespace fp
