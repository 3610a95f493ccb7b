// A headless game scene for the panels that reach the rules and the data:
// the bus with a receiver noting every message to "Pet" and "HomePanel",
// the game manager with the serial "u1", the sound player, an overlay
// canvas, and the game's own assets (copied from the built package) under a
// temporary asset root, with click and appear sounds where it has none. The
// game data is the built package's excel.sqlite, which a test may change
// (SQL) before the database manager first opens it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/DatabaseManager.hpp"
#include "data/DateTime.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/services/Register.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameManager.hpp"
#include "host/ColleagueReceiver.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "pet/Register.hpp"
#include "tests/support/MessageLog.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"
#include "tests/support/Wav.hpp"
#include "ui/MusicManager.hpp"
#include "ui/Register.hpp"

namespace fp::test {

class GameScene : public TestScene {
protected:
    void SetUp() override {
        WallClock::Freeze(std::chrono::system_clock::time_point{} + std::chrono::hours(480000));
        DatabaseManager::Close();
        builtPackage = Paths::PackageFolder();
        const auto gameData = builtPackage / "assets" / "excel.sqlite";
        ASSERT_TRUE(std::filesystem::exists(gameData)) << gameData;
        std::filesystem::create_directories(package.Path() / "assets");
        std::filesystem::copy_file(gameData, package.Path() / "assets" / "excel.sqlite");
        std::filesystem::copy(builtPackage / "assets", assets.Path(),
                              std::filesystem::copy_options::recursive);
        Paths::SetPackageFolder(package.Path());
        Assets::SetRoot(assets.Path());
        Templates::ClearCache();
        for (const char* sound : {"itemclick", "appear"}) {
            if (!Assets::Resolve(std::string("Audio/") + sound, {".wav", ".ogg"}))
                assets.Write(std::string("Audio/") + sound + ".wav", Wav(0.05));
        }
        RegisterEngineComponents();
        RegisterPetComponents();
        RegisterUiComponents();
    }
    void TearDown() override {
        DatabaseManager::Close();
        Templates::ClearCache();
        Assets::ResetRoot();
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

    // Runs SQL on the packaged game data (before the manager opens it).
    void ChangeGameData(const std::string& sql) {
        SQLite::Database db((package.Path() / "assets" / "excel.sqlite").string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

    // The bus, the game manager ("u1"), the message notes, the sound player
    // and the canvas.
    GameManager& StartGame() {
        world.CreateObject("Mediator").AddComponent<Mediator>();
        GameManager& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        gm.sn = "u1";
        for (const char* mailbox : {MessageMailbox::Pet, MessageMailbox::HomePanel}) {
            auto& log = world.CreateObject(std::string("Notes") + mailbox).AddComponent<MessageLog>();
            log.mailbox = mailbox;
            log.sink = &messages;
            notes.push_back(&log);
            Mediator::Instance()->RegisterMaibox(mailbox, &log);
        }
        SceneObject& player = world.CreateObject("MusicManager");
        SoundEmitter& emitter = player.AddComponent<SoundEmitter>();
        player.AddComponent<MusicManager>().source = emitter;
        MakeCanvas();
        return gm;
    }

    // A saved pet for "u1", made the game manager's current record.
    OwnedPetModel& AdoptPet(GameManager& gm, int level, int exp, int mood) {
        OwnedPetModel pet;
        pet.sn = "u1";
        pet.level = level;
        pet.exp = exp;
        pet.mood = mood;
        pet.status = 1;
        pet.feedDatetime = DateTime::Parse("2024-03-05 14:07:09").value();
        pet.moodDatetime = pet.feedDatetime;
        DatabaseManager::Instance().InsertModel(pet, true);
        gm.RefreshData();
        return *gm.ownedPetModel;
    }

    // A cage row of "u1", saved in order.
    OwnedItemModel Cage(int itemId, int num) {
        OwnedItemModel row;
        row.sn = "u1";
        row.itemId = itemId;
        row.num = num;
        DatabaseManager::Instance().InsertModel(row, true);
        return row;
    }

    std::optional<OwnedPetModel> StoredPet() {
        return DatabaseManager::Instance().QueryModel<OwnedPetModel>();
    }
    std::vector<OwnedItemModel> StoredCage() {
        return DatabaseManager::Instance().GetModels<OwnedItemModel>();
    }

    std::vector<std::string> Heard() { return services.Audio().Recorder().HeardPaths(); }
    void Frames(int count) {
        while (count-- > 0) Frame();
    }
    static bool Tap(SceneObject* button) { return button && button->GetComponent<Button>()->Tap(); }

    std::filesystem::path builtPackage;
    TempFolder package;
    TempFolder assets;
    std::vector<std::string> messages;
    std::vector<MessageLog*> notes;
};

}  // namespace fp::test
