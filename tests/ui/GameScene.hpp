// The game fixture for the panels that reach the rules and the data: the
// built package's game data (a test may change it by SQL before the
// database manager first opens it), the sound player, an overlay canvas,
// and the game's own assets (copied from the built package) under a
// temporary asset root, with click and appear sounds where it has none.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/OwnedGoldModel.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/services/Register.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "host/MessageMailbox.hpp"
#include "pet/Register.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/Wav.hpp"
#include "ui/MusicManager.hpp"
#include "ui/Register.hpp"

namespace fp::test {

class GameScene : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseBuiltGameData();
        std::filesystem::copy(builtPackage / "assets", assets.Path(),
                              std::filesystem::copy_options::recursive);
        Assets::SetRoot(assets.Path());
        for (const char* sound : {"itemclick", "appear"}) {
            if (!Assets::Resolve(std::string("Audio/") + sound, {".wav", ".ogg"}))
                assets.Write(std::string("Audio/") + sound + ".wav", Wav(0.05));
        }
        RegisterEngineComponents();
        RegisterPetComponents();
        RegisterUiComponents();
    }

    // Stand-ins for the templates of the pet, the notice board and the
    // insects where the package has none of its own: plain named objects.
    void WriteStandIns() {
        auto standIn = [&](const std::string& path, const std::string& name) {
            if (!Templates::Exists(path)) assets.Write(path + ".json", R"({"name": ")" + name + R"("})");
        };
        standIn("Pet/Frog", "Frog");
        standIn("Scene/Billboard", "Billboard");
        for (const char* icon : {"mosquito", "fly", "moth", "bee", "dragonfly", "firefly"})
            standIn(std::string("Mosquito/") + icon, "Insect");
        Templates::ClearCache();
    }

    // The game (notes on "Pet" and "HomePanel"), the sound player and the canvas.
    GameManager& StartGame() {
        GameManager& game = GameFixture::StartGame();
        SceneObject& player = world.CreateObject("MusicManager");
        SoundEmitter& emitter = player.AddComponent<SoundEmitter>();
        player.AddComponent<MusicManager>().source = emitter;
        MakeCanvas();
        return game;
    }

    std::vector<std::string> Heard() { return services.Audio().Recorder().HeardPaths(); }
    void Frames(int count) {
        while (count-- > 0) Frame();
    }
    static bool Tap(SceneObject* button) { return button && button->GetComponent<Button>()->Tap(); }

    TempFolder assets;
};

}  // namespace fp::test
