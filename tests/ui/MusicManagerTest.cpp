// The sound-effect player: one source, the newest sound cuts the old.
#include <gtest/gtest.h>

#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/platform/Device.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"
#include "tests/support/Wav.hpp"
#include "ui/MusicManager.hpp"

namespace fp {
namespace {

// Judges MusicManager mostly by what the headless recorder heard. Each test puts a player on its
// own scene object, asks for sounds by bare name, steps the world and compares the recorded paths.
// A sound reaches the recorder only when the world steps, so the order of play calls and steps
// decides the expected list. Setup points the static asset root at a temporary folder holding two
// short clips, and teardown has to put it back because that root outlives the fixture.
class MusicManagerTest : public test::TestScene {
protected:
    void SetUp() override {
        Assets::SetRoot(folder.Path());
        // The 0.1 s clip is over after one 0.1 s step, while the 0.5 s clip would still be
        // sounding, so silence then means it was cut.
        folder.Write("Audio/itemclick.wav", test::Wav(0.1));
        folder.Write("Audio/appear.wav", test::Wav(0.5));
    }
    void TearDown() override { Assets::ResetRoot(); }

    MusicManager& MakePlayer(const char* name = "MusicManager", bool linked = true) {
        SceneObject& o = world.CreateObject(name);
        SoundEmitter& emitter = o.AddComponent<SoundEmitter>();
        MusicManager& m = o.AddComponent<MusicManager>();
        // The emitter is on the same object either way; without this link the player has nothing
        // to play through.
        if (linked) m.source = emitter;
        return m;
    }
    std::vector<std::string> Heard() { return services.Audio().Recorder().HeardPaths(); }

    test::TempFolder folder;
};

TEST_F(MusicManagerTest, TwoSoundsInOneFrameLeaveOnlyTheSecondHeard) {
    MusicManager& player = MakePlayer();
    world.Step(1 / 60.0f);
    player.PlayMusic("itemclick");
    player.PlayMusic("appear");
    world.Step(1 / 60.0f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/appear"}));
}

TEST_F(MusicManagerTest, ANewSoundCutsTheOnePlaying) {
    MusicManager& player = MakePlayer();
    player.PlayMusic("appear");
    world.Step(0.1f);
    player.PlayMusic("itemclick");
    world.Step(0.1f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/appear", "Audio/itemclick"}));
    ASSERT_EQ(services.Audio().Recorder().Playing().size(), 0u);  // 0.1 s clip over, appear cut
}

TEST_F(MusicManagerTest, WithoutASourceOrASoundNothingPlays) {
    MusicManager& unlinked = MakePlayer("Unlinked", false);
    unlinked.PlayMusic("appear");
    world.Step(0.1f);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(MusicManagerTest, MissingSoundStopsTheSourceAndPlaysNothing) {
    MusicManager& player = MakePlayer();
    player.PlayMusic("appear");
    player.PlayMusic("nosuchsound");
    world.Step(0.1f);
    EXPECT_FALSE(player.source->IsPlaying());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(MusicManagerTest, SecondPlayerRemovesItselfAndTheFirstStaysTheRulesPlayer) {
    LogCapture log;
    MusicManager& first = MakePlayer("First");
    MusicManager& second = MakePlayer("Second");
    EXPECT_EQ(MusicManager::Instance(), &first);
    // The extra player is only marked here, so its reference can still be read; it must not be
    // used after the next step.
    EXPECT_TRUE(second.Owner().IsDestroying());
    EXPECT_EQ(log.Count(Device::ModelName()), 2u);  // both write the model at creation
    world.Step(0.1f);
    EXPECT_EQ(SoundEffects::Current(), &first);
    SoundEffects::Play("appear");
    world.Step(0.1f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/appear"}));
}

TEST_F(MusicManagerTest, PlayerIsNotKeptAcrossASceneChange) {
    MakePlayer();
    // No step runs after the unload, so the unload itself has to clear both static lookups.
    world.UnloadScene();
    EXPECT_EQ(MusicManager::Instance(), nullptr);
    EXPECT_EQ(SoundEffects::Current(), nullptr);
}

}  // namespace
}  // namespace fp
