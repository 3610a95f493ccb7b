/*
 * Plays voices on SDL_mixer channels once Open has succeeded; before that the calls on voices do
 * nothing. Start loads the clip through Chunk, takes a free channel and records it in channels_.
 * The other calls look the voice up through ChannelOf, because a recorded channel may have fallen
 * silent or passed to another voice.
 */
#include "engine/sdl/MixerAudio.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/Sound.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

namespace {

// A gain of 0.5 gives 64 and 1.5 is held at 128. NaN and infinities become silence, since they
// have no meaningful rounding to an integer.
int ToVolume(float gain) {
    if (!std::isfinite(gain)) return 0;
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool TryOpen(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // Undoes the init above, so a failed try leaves no audio reference behind and the next one
        // can start with another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

MixerAudio::~MixerAudio() {
    if (open_) {
        // Channels stop before their clips are freed, and the clips go before the mixer closes.
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL as a whole shuts down only if no other subsystem is still in use.
    if (ownsAudioSubsystem_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool MixerAudio::Open() {
    if (open_) return true;
    // Without a sound card ALSA cannot play and fills the terminal with its
    // own complaints; a sound server may still be there.
    std::error_code ec;
    // A driver already chosen by hint or environment is left alone; otherwise SDL tries the listed
    // names in order.
    if (!SDL_GetHint(SDL_HINT_AUDIODRIVER) && !std::filesystem::exists("/dev/snd", ec))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
    std::string error;
    bool ok = TryOpen(error);
    if (!ok) {
        // No sound card (a server, a container): SDL's dummy driver keeps the
        // mixer running with nothing heard.
        // (Over SDL_AUDIODRIVER too, which may name the driver that failed.)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string second;
        ok = TryOpen(second);
        if (ok) {
            Log::Info("sound: no sound device ({}); the game plays on silently", error);
        } else {
            Log::Info("sound: no sound device ({}); the game plays on silently", error);
            return false;
        }
    }
    open_ = true;
    ownsAudioSubsystem_ = true;
    Mix_AllocateChannels(kChannels);
    return true;
}

std::string MixerAudio::Driver() const {
    if (!open_) return {};
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

Mix_Chunk* MixerAudio::Chunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
    if (!chunk && !file.empty()) Log::Error("sound {} cannot be played: {}", file, Mix_GetError());
    // Failures are stored as nullptr too, so a bad file is read and logged once.
    chunks_.emplace(file, chunk);
    return chunk;
}

// Gives the channel only while it plays and no other voice claims it, else -1. Entries of clips
// that ran out stay in the map until Stop or until their channel is reused.
int MixerAudio::ChannelOf(uint64_t voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return -1;
    // The channel may have run out and been given to another clip since.
    const int ch = it->second;
    if (!Mix_Playing(ch)) return -1;
    for (const auto& [v, c] : channels_)
        if (c == ch && v != voice) return -1;
    return ch;
}

void MixerAudio::Start(uint64_t voice, const Sound& sound, bool loop, float gain) {
    if (!open_) return;
    // Starting a voice that still sounds cuts its old clip, so a voice holds one channel at most.
    Stop(voice);
    Mix_Chunk* chunk = Chunk(sound.File());
    if (!chunk) return;
    // The first -1 asks for a free channel; as the loop count, -1 repeats without end and 0 plays
    // once.
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {
        Log::Debug("sound {}: no free channel", sound.Path());
        return;
    }
    // A channel handed out again belongs to the new voice only.
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (it->second == ch)
            it = channels_.erase(it);
        else
            ++it;
    }
    // A mixer channel keeps its volume from clip to clip, so it is set at each start.
    Mix_Volume(ch, ToVolume(gain));
    channels_[voice] = ch;
}

void MixerAudio::Stop(uint64_t voice) {
    if (!open_) return;
    const int ch = ChannelOf(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
    channels_.erase(voice);
}

void MixerAudio::SetGain(uint64_t voice, float gain) {
    if (!open_) return;
    const int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, ToVolume(gain));
}

bool MixerAudio::IsPlaying(uint64_t voice) const {
    return open_ && ChannelOf(voice) >= 0;
}

int MixerAudio::Volume(uint64_t voice) const {
    if (!open_) return -1;
    const int ch = ChannelOf(voice);
    // Passing -1 to Mix_Volume reads the volume without changing it.
    return ch < 0 ? -1 : Mix_Volume(ch, -1);
}

}  // namespace fp
