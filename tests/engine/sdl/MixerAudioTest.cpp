// Sound through SDL_mixer on SDL's dummy driver: voices on channels, gains
// as channel volumes, the mixer's decibels applied, and the fallback when
// the sound device does not open.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/sdl/MixerAudio.hpp"
#include "engine/services/EngineServices.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/Wav.hpp"

namespace fp {
namespace {

// Opens a real output before each test and gives it clips written to a temporary folder. `audio`
// is declared after `folder`, so it is destroyed first, while the clip files still exist.
class MixerAudioTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an output that
    // did not open.
    void SetUp() override { ASSERT_TRUE(audio.Open()); }
    // The same `seconds` sets both the length of the written file and the length the Sound states,
    // so the two agree.
    Sound Clip(const char* name, double seconds) {
        return Sound(std::string("Audio/") + name,
                     folder.Write(std::string(name) + ".wav", test::Wav(seconds, 22050)).string(), seconds);
    }

    test::TempFolder folder;
    MixerAudio audio;
};

TEST_F(MixerAudioTest, AVoicePlaysAtItsGainUntilStopped) {
    const Sound loop = Clip("swim", 0.5);
    audio.Start(1, loop, true, 0.5f);
    EXPECT_TRUE(audio.IsPlaying(1));
    // SDL_mixer's full channel volume is 128, so a gain of 0.5 reads back as 64.
    EXPECT_EQ(audio.Volume(1), 64);
    audio.SetGain(1, 1);
    EXPECT_EQ(audio.Volume(1), 128);
    audio.Stop(1);
    EXPECT_FALSE(audio.IsPlaying(1));
    // -1 means the voice has no sound at all; a voice that plays on but is muted reads 0, as in
    // the decibel test below.
    EXPECT_EQ(audio.Volume(1), -1);
}

TEST_F(MixerAudioTest, VoicesAreIndependentAndAStartCutsTheVoicesOwnSound) {
    const Sound a = Clip("frog1", 0.5);
    const Sound b = Clip("frog2", 0.5);
    audio.Start(1, a, true, 1);
    audio.Start(2, b, true, 0.25f);
    audio.Start(1, b, true, 0.75f);  // voice 1 now plays b alone
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_TRUE(audio.IsPlaying(2));
    EXPECT_EQ(audio.Volume(1), 96);
    EXPECT_EQ(audio.Volume(2), 32);
    // Channel -1 asks SDL_mixer for the number of playing channels. A count of 3 would mean that
    // voice 1's first clip was still sounding beside its new one.
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.Stop(2);
    EXPECT_TRUE(audio.IsPlaying(1));
}

TEST_F(MixerAudioTest, AOneShotRunsOut) {
    audio.Start(3, Clip("itemclick", 0.04), false, 1);
    // The clip lasts 40 ms; the deadline only turns a voice that never ends into a failure instead
    // of a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.IsPlaying(3) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(audio.IsPlaying(3));
    audio.SetGain(3, 1);  // a voice that ran out is left alone
    audio.Stop(3);
}

TEST_F(MixerAudioTest, AClipThatCannotBeReadPlaysNothing) {
    LogCapture log;
    audio.Start(4, Sound("Audio/none", (folder.Path() / "none.wav").string(), 1), false, 1);
    // A separate Sound with the same path, so the single log line cannot depend on both starts
    // sharing one object.
    audio.Start(4, Sound("Audio/none", (folder.Path() / "none.wav").string(), 1), false, 1);
    EXPECT_FALSE(audio.IsPlaying(4));
    ASSERT_EQ(log.Lines().size(), 1u);  // said once per file
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

TEST_F(MixerAudioTest, TheMainVolumeInDecibelsReachesTheChannel) {
    World world;
    EngineServices services(world);
    AudioSystem& system = services.Audio();
    system.SetOutput(&audio);
    const Sound loop = Clip("swim", 0.5);
    system.Start(7, loop, true, 1);
    EXPECT_EQ(audio.Volume(7), 128);
    // 10^(-6.0206 / 20) is 0.5, so 128 becomes 64, on a voice that is already playing.
    system.GetMixer().SetFloat("MainVolume", -6.0206f);  // half the amplitude
    EXPECT_EQ(audio.Volume(7), 64);
    system.GetMixer().SetFloat("MainVolume", -80);
    // -80 dB is a factor of 0.0001, far below one volume step of 128, yet the voice keeps its
    // channel.
    EXPECT_EQ(audio.Volume(7), 0);
    // Taking the output away must also silence the voice started through it.
    system.SetOutput(nullptr);
    EXPECT_FALSE(audio.IsPlaying(7));
}

TEST(MixerAudioFallback, WithoutASoundDeviceItPlaysOnSilentlyAfterOneLine) {
    // A driver that does not exist stands for a machine with no sound card.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    LogCapture log;
    {
        MixerAudio audio;
        EXPECT_TRUE(audio.Open());
        EXPECT_EQ(audio.Driver(), "dummy");
    }
    // Reset ahead of the ASSERT, which returns on failure and would leave the override in place
    // for later tests.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_NE(log.Texts()[0].find("plays on silently"), std::string::npos) << log.Texts()[0];
}

}  // namespace
}  // namespace fp
