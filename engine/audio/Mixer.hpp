// The sound mixer every emitter plays through. It exposes named volume
// parameters in decibels; the game's sounds are routed through
// "MainVolume". A value at or below −80 dB is silent; values are kept
// within −80..+20 dB.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

class Mixer {
public:
    static constexpr const char* kMainVolume = "MainVolume";
    static constexpr float kSilentDb = -80;
    static constexpr float kMaxDb = 20;

    Mixer();

    // False (and nothing changes) for a name that is not exposed or a value
    // that is not a number; otherwise the value, kept within −80..+20 dB.
    bool SetFloat(std::string_view name, float decibels);
    std::optional<float> GetFloat(std::string_view name) const;

    // Linear factor of "MainVolume": 0 at −80 dB, 1 at 0 dB.
    float MainGain() const;
    static float DbToGain(float decibels);

    // Told after every change (the audio system updates playing voices).
    std::function<void()> onChange;

private:
    std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace fp
