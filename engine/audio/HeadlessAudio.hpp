// The headless output: plays into nothing and records every sound started,
// with the game time it began and ended and its gain, so tests can say what
// was heard. Times are the World's game time in seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.hpp"

namespace fp {

class World;

struct PlayedSound {
    std::string path;  // resource path of the clip
    uint64_t voice = 0;
    uint64_t frame = 0;  // frame in which it started
    double start = 0;    // game time, seconds
    // When it stopped, was cut or ran out; infinity for a loop still playing.
    double end = std::numeric_limits<double>::infinity();
    float gain = 0;      // at its start: 0 is silent
    float lastGain = 0;  // after the latest volume change
    bool loop = false;

    // Audible for some time: started with a gain above 0 and not cut in the
    // instant it began (two starts on one voice in one frame: only the
    // second is heard).
    bool Heard() const { return gain > 0 && end > start; }
};

class HeadlessAudio final : public AudioOutput {
public:
    explicit HeadlessAudio(const World& world) : world_(&world) {}

    void Start(uint64_t voice, const Sound& sound, bool loop, float gain) override;
    void Stop(uint64_t voice) override;
    void SetGain(uint64_t voice, float gain) override;

    // Sounds the record keeps at least (the latest); see Played.
    static constexpr size_t kKept = 512;

    // Every sound started, in order. Once more than 2 × kKept were started,
    // the older ones are dropped but for those still sounding, so that a
    // long headless run holds no more than that.
    const std::vector<PlayedSound>& Played() const { return played_; }
    // Resource paths of the sounds heard, in order.
    std::vector<std::string> HeardPaths() const;
    // Sounds sounding now (started, not ended).
    std::vector<PlayedSound> Playing() const;
    void Clear() { played_.clear(); }

private:
    double Now() const;
    PlayedSound* Current(uint64_t voice);

    const World* world_;
    std::vector<PlayedSound> played_;
};

}  // namespace fp
