/*
 * Forwards sounds to one installed player through a file-local, non-owning pointer; uninstalling a
 * player that was already replaced leaves its successor installed.
 */
#include "game/SoundEffects.hpp"

namespace fp {

namespace {
SoundEffectPlayer* gPlayer = nullptr;
}

void SoundEffects::Install(SoundEffectPlayer* player) {
    gPlayer = player;
}

void SoundEffects::Uninstall(SoundEffectPlayer* player) {
    if (gPlayer == player) gPlayer = nullptr;
}

SoundEffectPlayer* SoundEffects::Current() {
    return gPlayer;
}

void SoundEffects::Play(const std::string& name) {
    if (gPlayer) gPlayer->PlayMusic(name);
}

}  // namespace fp
