// Sounds, emitters and the mixer, heard through the headless recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"
#include "tests/support/Wav.hpp"

namespace fp {
namespace {

using test::Wav;

// Plays short generated WAV files from a temporary asset root and checks what the headless
// recorder noted. A sound goes from Sounds::Load into the emitter's clip; Play starts it on the
// recorder, and Frame moves time on so that it can end. The recorder's Played lists the starts,
// Playing the sounds still running, and HeardPaths the ones that were audible. The WavLength and
// MixerValues suites need no scene and test the loader and a bare Mixer.
class AudioTest : public test::TestScene {
protected:
    void SetUp() override {
        Assets::SetRoot(folder.Path());
        Sounds::ClearCache();
        folder.Write("Audio/itemclick.wav", Wav(0.1));
        folder.Write("Audio/appear.wav", Wav(0.5));
        folder.Write("Audio/frog1.wav", Wav(0.25));
        emitter = &world.CreateObject("MusicManager").AddComponent<SoundEmitter>();
    }
    void TearDown() override {
        Assets::ResetRoot();
        Sounds::ClearCache();
    }
    // Every call uses the one emitter, so a second PlayOnce cuts the sound of the first.
    void PlayOnce(const char* path) {
        emitter->clip = Sounds::Load(path);
        emitter->loop = false;
        emitter->Play();
    }
    HeadlessAudio& Recorder() { return services.Audio().Recorder(); }
    Mixer& GetMixer() { return services.Audio().GetMixer(); }

    test::TempFolder folder;
    SoundEmitter* emitter = nullptr;
};

struct WavCase {
    const char* name;
    std::string bytes;
    double seconds;
};
class WavLength : public testing::TestWithParam<WavCase> {};

TEST_P(WavLength, ComesFromTheHeader) {
    test::TempFolder folder;
    Assets::SetRoot(folder.Path());
    Sounds::ClearCache();
    folder.Write("Audio/x.wav", GetParam().bytes);
    const auto sound = Sounds::Load("Audio/x");
    // Reset before the assertions: ASSERT_NE returns from the test on failure, and the next test
    // would inherit this root.
    Assets::ResetRoot();
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->Length(), GetParam().seconds, 1e-9);
}

// The truncated file keeps a 44-byte header and 4000 sample bytes. At 8000 bytes a second that is
// 0.5 s, although the whole file would last 1 s.
INSTANTIATE_TEST_SUITE_P(Files, WavLength,
                         testing::Values(WavCase{"Mono8", Wav(0.5), 0.5},
                                         WavCase{"Stereo16", Wav(0.25, 44100, 2, 16), 0.25},
                                         WavCase{"WithAnExtraChunk", Wav(1, 8000, 1, 8, true), 1},
                                         // Cut off after half its samples: plays what it holds.
                                         WavCase{"Truncated", Wav(1).substr(0, 44 + 4000), 0.5}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AudioTest, AMissingSoundLoadsAsNoneAndABrokenOneIsLogged) {
    LogCapture log;
    EXPECT_EQ(Sounds::Load("Audio/none"), nullptr);
    EXPECT_FALSE(log.HasError());
    folder.Write("Audio/broken.wav", "RIFF\x10\0\0\0WAVEdata");
    EXPECT_EQ(Sounds::Load("Audio/broken"), nullptr);
    EXPECT_TRUE(log.Contains("sound Audio/broken is not a readable WAV file"));
}

TEST_F(AudioTest, TwoPlaysInOneFrameOnlyTheSecondIsHeard) {
    Frame();
    PlayOnce("Audio/itemclick");
    // No frame passes between the two plays, so the first starts and ends at the same moment: it
    // counts as played, not as heard.
    PlayOnce("Audio/appear");
    Frame();
    EXPECT_EQ(Recorder().HeardPaths(), (std::vector<std::string>{"Audio/appear"}));
    ASSERT_EQ(Recorder().Played().size(), 2u) << "both were started";
    EXPECT_EQ(Recorder().Played()[0].end, Recorder().Played()[0].start) << "the first was cut at once";
}

TEST_F(AudioTest, ANewPlayCutsTheOldOneWhereItIs) {
    PlayOnce("Audio/appear");             // 0.5 s long
    // A default frame is 1/60 s, so six of them make the 0.1 s.
    for (int i = 0; i < 6; ++i) Frame();  // 0.1 s later
    PlayOnce("Audio/itemclick");
    const auto& played = Recorder().Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(Recorder().HeardPaths(), (std::vector<std::string>{"Audio/appear", "Audio/itemclick"}));
    EXPECT_NEAR(played[0].end - played[0].start, 0.1, 1e-6) << "cut after 0.1 s instead of 0.5 s";
    EXPECT_EQ(played[1].start, played[0].end);
    EXPECT_TRUE(emitter->IsPlaying());
}

TEST_F(AudioTest, MainVolumeAtMinus80DecibelsSilences) {
    // -80 is the bottom of the range and gives a gain of exactly 0, where the decibel formula
    // alone would give 10^(-80/20) = 0.0001.
    ASSERT_TRUE(GetMixer().SetFloat(Mixer::kMainVolume, -80));
    PlayOnce("Audio/itemclick");
    ASSERT_EQ(Recorder().Played().size(), 1u);
    EXPECT_EQ(Recorder().Played()[0].gain, 0);
    EXPECT_TRUE(Recorder().HeardPaths().empty());

    ASSERT_TRUE(GetMixer().SetFloat(Mixer::kMainVolume, 0));
    Frame();
    PlayOnce("Audio/itemclick");
    EXPECT_EQ(Recorder().Played().back().gain, 1);
    // The first play is still left out: it began at gain 0, though the volume came up a frame
    // before it was cut.
    EXPECT_EQ(Recorder().HeardPaths(), (std::vector<std::string>{"Audio/itemclick"}));
}

TEST_F(AudioTest, MutingSilencesALoopThatIsPlaying) {
    emitter->clip = Sounds::Load("Audio/frog1");
    emitter->loop = true;
    emitter->volume = 0.5f;
    emitter->Play();
    EXPECT_EQ(Recorder().Playing().front().lastGain, 0.5f);
    // The running sound takes the new volume at once, without a frame in between. Its gain is the
    // emitter's volume times the main gain: 0.5 * 1 at first, then 0.5 * 0, then 0.5 * 0.5 = 0.25.
    GetMixer().SetFloat(Mixer::kMainVolume, -80);
    EXPECT_EQ(Recorder().Playing().front().lastGain, 0);
    GetMixer().SetFloat(Mixer::kMainVolume, -6.0206f);  // half the amplitude
    EXPECT_NEAR(Recorder().Playing().front().lastGain, 0.25f, 1e-4f);
}

struct DbCase {
    float set;
    float stored;
    float gain;
};

void PrintTo(const DbCase& c, std::ostream* os) {
    *os << c.set << " dB";
}
class MixerValues : public testing::TestWithParam<DbCase> {};

TEST_P(MixerValues, AreKeptInRangeAndConvertToGain) {
    Mixer m;
    ASSERT_TRUE(m.SetFloat("MainVolume", GetParam().set));
    EXPECT_EQ(m.GetFloat("MainVolume"), GetParam().stored);
    EXPECT_NEAR(m.MainGain(), GetParam().gain, 1e-4f);
}

// Values are held between -80 and 20 before the gain, 10^(dB/20), is taken: 60 is stored as 20 and
// gives 10. Minus infinity is clamped to -80 like other low values.
INSTANTIATE_TEST_SUITE_P(Decibels, MixerValues,
                         testing::Values(DbCase{0, 0, 1}, DbCase{-80, -80, 0}, DbCase{-200, -80, 0},
                                         DbCase{-79.9f, -79.9f, std::pow(10.0f, -79.9f / 20)},
                                         DbCase{20, 20, 10}, DbCase{60, 20, 10}, DbCase{-INFINITY, -80, 0}),
                         fp::PrintedName{});

TEST(MixerTest, OnlyExposedParametersAndNumbersAreTaken) {
    Mixer m;
    EXPECT_FALSE(m.SetFloat("MusicVolume", -10));
    EXPECT_FALSE(m.GetFloat("MusicVolume").has_value());
    // NaN is refused, not clamped, because it compares false with both limits; the stored value
    // stays at its initial 0.
    EXPECT_FALSE(m.SetFloat("MainVolume", NAN));
    EXPECT_EQ(m.GetFloat("MainVolume"), 0);
}

TEST_F(AudioTest, AOneShotEndsAfterItsLengthALoopWhenStopped) {
    PlayOnce("Audio/frog1");                      // 0.25 s
    // 14 * 0.0175 = 0.245 s, just short of the clip's 0.25 s; the next frame takes it to 0.255 s.
    for (int i = 0; i < 14; ++i) Frame(0.0175f);  // 0.245 s
    EXPECT_TRUE(emitter->IsPlaying());
    Frame(0.01f);
    EXPECT_FALSE(emitter->IsPlaying());

    emitter->loop = true;
    emitter->Play();
    // One second, four times the clip's length, so a play that ended with its clip would show.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(emitter->IsPlaying());
    // Stop has to end the running sound even though the fields it was started from have changed.
    emitter->clip = nullptr;
    emitter->loop = false;
    emitter->Stop();
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_TRUE(Recorder().Playing().empty());
}

TEST_F(AudioTest, PlayWithoutAClipOnlyStops) {
    emitter->clip = Sounds::Load("Audio/frog1");
    emitter->loop = true;
    emitter->Play();
    emitter->clip = Sounds::Load("Audio/none");  // missing: none
    // The loop ends and no new play is noted: Played stays at 1.
    emitter->Play();
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_TRUE(Recorder().Playing().empty());
    EXPECT_EQ(Recorder().Played().size(), 1u);
}

TEST_F(AudioTest, DeactivatingOrRemovingTheEmitterStopsIt) {
    emitter->clip = Sounds::Load("Audio/frog1");
    emitter->loop = true;
    emitter->Play();
    emitter->Owner().SetActive(false);
    EXPECT_FALSE(emitter->IsPlaying());
    emitter->Play();
    EXPECT_TRUE(Recorder().Playing().empty()) << "an inactive emitter plays nothing";

    emitter->Owner().SetActive(true);
    emitter->Play();
    // Removal waits for the end of the frame, so the silence is checked after Frame.
    emitter->Owner().Destroy();
    Frame();
    EXPECT_TRUE(Recorder().Playing().empty());
}

TEST_F(AudioTest, EachEmitterHasItsOwnVoice) {
    auto& other = world.CreateObject("Pet").AddComponent<SoundEmitter>();
    other.clip = Sounds::Load("Audio/frog1");
    other.Play();
    PlayOnce("Audio/itemclick");
    EXPECT_EQ(Recorder().HeardPaths(), (std::vector<std::string>{"Audio/frog1", "Audio/itemclick"}));
    EXPECT_EQ(Recorder().Playing().size(), 2u);
}

}  // namespace
}  // namespace fp
