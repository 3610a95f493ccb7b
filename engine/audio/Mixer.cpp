/*
 * Stores named levels in decibels and turns the main one into a linear gain; SetFloat accepts
 * existing names only and then calls onChange.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace fp {

Mixer::Mixer() {
    parameters_.emplace(kMainVolume, 0.0f);
}

bool Mixer::SetFloat(std::string_view name, float decibels) {
    auto it = parameters_.find(name);
    if (it == parameters_.end() || std::isnan(decibels)) return false;
    it->second = std::clamp(decibels, kSilentDb, kMaxDb);
    if (onChange) onChange();
    return true;
}

std::optional<float> Mixer::GetFloat(std::string_view name) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return std::nullopt;
    return it->second;
}

float Mixer::DbToGain(float decibels) {
    // Written as a negation so that NaN gives 0 too.
    if (!(decibels > kSilentDb)) return 0;
    // −20 dB gives 0.1, +20 dB gives 10.
    return std::pow(10.0f, std::min(decibels, kMaxDb) / 20.0f);
}

float Mixer::MainGain() const {
    // The constructor adds this entry and nothing removes it, so find needs no check.
    return DbToGain(parameters_.find(kMainVolume)->second);
}

}  // namespace fp
