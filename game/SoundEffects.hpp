// The one sound-effect player, as the rules layer reaches it: the player
// itself lives in the interface layer above and installs itself here while
// it is the one in use. With none installed a sound is simply not played.
#pragma once

#include <string>

namespace fp {

class SoundEffectPlayer {
public:
    virtual ~SoundEffectPlayer() = default;
    // Plays "Audio/" + name once.
    virtual void PlayMusic(const std::string& name) = 0;
};

class SoundEffects {
public:
    static void Install(SoundEffectPlayer* player);
    // Removes `player` if it is the one installed.
    static void Uninstall(SoundEffectPlayer* player);
    static SoundEffectPlayer* Current();
    static void Play(const std::string& name);
};

}  // namespace fp
