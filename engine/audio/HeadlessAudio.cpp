/*
 * Appends one record per started sound and tells what is playing by comparing a record's end with
 * the world's game time; no sample is played. Start, Stop and SetGain reach a voice's running
 * record through Current.
 */
#include "engine/audio/HeadlessAudio.hpp"

#include <algorithm>

#include "engine/audio/Sound.hpp"
#include "engine/core/World.hpp"

namespace fp {

double HeadlessAudio::Now() const {
    return world_->GameTime();
}

PlayedSound* HeadlessAudio::Current(uint64_t voice) {
    const double now = Now();
    for (auto it = played_.rbegin(); it != played_.rend(); ++it) {
        // The latest record of the voice decides, since an older one was ended when it started. At
        // end == now the sound is over.
        if (it->voice == voice) return it->end > now ? &*it : nullptr;
    }
    return nullptr;
}

void HeadlessAudio::Start(uint64_t voice, const Sound& sound, bool loop, float gain) {
    const double now = Now();
    // With two starts at time 5, the first is left with start and end both 5, so Heard is false
    // for it.
    if (PlayedSound* old = Current(voice)) old->end = now;  // cut
    PlayedSound p;
    p.path = sound.Path();
    p.voice = voice;
    p.frame = world_->FrameCount();
    p.start = now;
    p.end = loop ? std::numeric_limits<double>::infinity() : now + sound.Length();
    p.gain = gain;
    p.lastGain = gain;
    p.loop = loop;
    played_.push_back(std::move(p));
    // A long run plays sounds without end: past twice kKept, the record
    // drops all but the latest kKept and those still sounding (loops).
    if (played_.size() > 2 * kKept) {
        // At 1025 records firstKept is 513, so the latest 512 stay, plus earlier ones still
        // sounding.
        const size_t firstKept = played_.size() - kKept;
        std::vector<PlayedSound> kept;
        kept.reserve(kKept + 16);
        for (size_t i = 0; i < played_.size(); ++i) {
            if (i >= firstKept || played_[i].end > now) kept.push_back(std::move(played_[i]));
        }
        played_.swap(kept);
    }
}

void HeadlessAudio::Stop(uint64_t voice) {
    if (PlayedSound* p = Current(voice)) p->end = Now();
}

void HeadlessAudio::SetGain(uint64_t voice, float gain) {
    if (PlayedSound* p = Current(voice)) p->lastGain = gain;
}

std::vector<std::string> HeadlessAudio::HeardPaths() const {
    std::vector<std::string> out;
    for (const auto& p : played_) {
        if (p.Heard()) out.push_back(p.path);
    }
    return out;
}

std::vector<PlayedSound> HeadlessAudio::Playing() const {
    std::vector<PlayedSound> out;
    const double now = Now();
    for (const auto& p : played_) {
        if (p.end > now) out.push_back(p);
    }
    return out;
}

}  // namespace fp
