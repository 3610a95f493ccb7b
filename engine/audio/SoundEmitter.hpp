// Plays one clip at a time through the World's mixer. Play starts the clip
// from its beginning and cuts whatever this emitter was playing; without a
// clip it only stops. A one-shot clip plays for its length; a loop until
// stopped. Disabling the emitter or removing its object stops it. Without
// engine services installed for the World the emitter keeps its state but
// nothing is heard.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.hpp"

namespace fp {

class Sound;

class SoundEmitter : public Component {
public:
    std::shared_ptr<Sound> clip;
    bool loop = false;  // read when Play starts
    float volume = 1;   // 0..1, before the mixer
    bool playOnStart = false;

    void Fields(FieldBinder& f) override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Changes the volume of the sound playing now too.
    void SetVolume(float v);

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    uint64_t voice_ = 0;
    bool playing_ = false;
    bool playingLoop_ = false;
    double startedAt_ = 0;  // game time, seconds
    double length_ = 0;     // seconds
};

}  // namespace fp
