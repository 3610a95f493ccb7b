/*
 * Keeps the started voices with their emitter volume and sends each gain to the output as that
 * volume times the mixer's main gain. A mixer change calls ApplyMixer, which works the products
 * out again from the stored volumes.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/core/WorldLookup.hpp"

namespace fp {

namespace {
// NaN and infinities become 0; clamp alone would let NaN through.
float Volume01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

AudioSystem::AudioSystem(World& world) : recorder_(world) {
    mixer_.onChange = [this] { ApplyMixer(); };
}

AudioSystem::~AudioSystem() {
    for (const auto& [voice, volume] : voices_) Output().Stop(voice);
}

AudioSystem* AudioSystem::Of(const World& world) {
    return WorldLookup<AudioSystem>::Of(world);
}

AudioSystem* AudioSystem::Current() {
    World* w = World::Current();
    return w ? Of(*w) : nullptr;
}

void AudioSystem::SetOutput(AudioOutput* output) {
    if (output == output_) return;
    // The stops go out before output_ changes, because Output() reads it. The old output must
    // still be alive here.
    for (const auto& [voice, volume] : voices_) Output().Stop(voice);
    voices_.clear();
    output_ = output;
}

void AudioSystem::Start(uint64_t voice, const Sound& sound, bool loop, float volume) {
    voices_[voice] = Volume01(volume);
    Output().Start(voice, sound, loop, Volume01(volume) * mixer_.MainGain());
}

void AudioSystem::Stop(uint64_t voice) {
    if (voices_.erase(voice)) Output().Stop(voice);
}

void AudioSystem::SetVolume(uint64_t voice, float volume) {
    auto it = voices_.find(voice);
    // A volume set before Start is dropped, not remembered.
    if (it == voices_.end()) return;
    it->second = Volume01(volume);
    Output().SetGain(voice, it->second * mixer_.MainGain());
}

void AudioSystem::ApplyMixer() {
    const float gain = mixer_.MainGain();
    for (const auto& [voice, volume] : voices_) Output().SetGain(voice, volume * gain);
}

}  // namespace fp
