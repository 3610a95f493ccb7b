// A headless pond for the pet's behaviour: a World with its services, the
// bus, the game manager (serial "u1"), a receiver noting what reaches
// "HomePanel", an overlay interface root for panels, and a package whose
// assets are the built package's pet, clips and insects (plus silent
// sounds and whatever a test writes) over the built game data, which a
// test may change before the first use. The camera stands as the home
// scene's does: at x 1.8075 (its view's right edge on x 4.62, the line the
// insects fly to the left of), ten units of height.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/DatabaseManager.hpp"
#include "data/OwnedPetModel.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/services/Register.hpp"
#include "engine/ui/UiScaler.hpp"
#include "game/GameManager.hpp"
#include "game/Register.hpp"
#include "host/ColleagueReceiver.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "host/Register.hpp"
#include "pet/AlertPresenter.hpp"
#include "pet/MosquitoController.hpp"
#include "pet/PetController.hpp"
#include "pet/Register.hpp"
#include "pet/StateController.hpp"
#include "tests/support/Print.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"
#include "tests/support/Wav.hpp"

namespace fp::test {

// Notes the names of the messages sent to one mailbox.
class MailboxLog : public Component, public ColleagueReceiver {
public:
    std::vector<std::string> names;
    void OnColleagueMessage(const Message& msg) override { names.push_back(msg.name.value_or("")); }
};

class PetScene : public TestScene {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        RegisterHostComponents();
        RegisterGameComponents();
        RegisterPetComponents();
        WallClock::Freeze(std::chrono::system_clock::time_point{} + std::chrono::hours(480000));
        DatabaseManager::Close();
        Templates::ClearCache();
        Clips::ClearCache();
        camera->Owner().transform.localPosition = {1.8075f, 0, -10};
        const std::filesystem::path built = std::filesystem::path(FROGPET_PACKAGE_DIR) / "assets";
        const std::filesystem::path assets = package.Path() / "assets";
        std::filesystem::create_directories(assets);
        for (const char* folder : {"Pet", "Animations", "Mosquito"}) {
            std::filesystem::copy(built / folder, assets / folder, std::filesystem::copy_options::recursive);
        }
        std::filesystem::copy_file(built / "excel.sqlite", assets / "excel.sqlite");
        for (const char* sound : {"frog1", "frog2", "frog3", "swim", "putong", "eat", "tongue", "levelup"}) {
            package.Write(std::string("assets/Audio/") + sound + ".wav", Wav(0.3));
        }
        Paths::SetPackageFolder(package.Path());
        Assets::SetRoot(assets);
        AlertPresenter::Install(
            [this](std::string_view path, std::string message, AlertPresenter::Completion c) {
                questions.push_back(std::string(path) + "|" + message);
                answer = std::move(c);
            });
    }
    void TearDown() override {
        AlertPresenter::Install(nullptr);
        DatabaseManager::Close();
        Assets::ResetRoot();
        Templates::ClearCache();
        Clips::ClearCache();
    }

    // SQL on the package's game data, before the game first opens it.
    void EditGameData(const std::string& sql) {
        SQLite::Database db((package.Path() / "assets" / "excel.sqlite").string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

    // The bus, the game manager, the home panel's log and a panel root.
    GameManager& StartGame() {
        world.CreateObject("Mediator").AddComponent<Mediator>();
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
        gm->sn = "u1";
        home = &world.CreateObject("Home").AddComponent<MailboxLog>();
        Mediator::Instance()->RegisterMaibox(MessageMailbox::HomePanel, home);
        return *gm;
    }

    // A saved pet for "u1", the game manager's current record.
    OwnedPetModel& AdoptPet(int level, int exp = 0, int mood = 3, int status = 1) {
        OwnedPetModel pet;
        pet.sn = "u1";
        pet.level = level;
        pet.exp = exp;
        pet.mood = mood;
        pet.status = status;
        pet.feedDatetime = DateTime::Parse("2024-03-05 14:07:09").value();
        pet.moodDatetime = pet.feedDatetime;
        DatabaseManager::Instance().InsertModel(pet, true);
        gm->RefreshData();
        return *gm->ownedPetModel;
    }
    std::optional<OwnedPetModel> StoredPet() {
        return DatabaseManager::Instance().QueryModel<OwnedPetModel>();
    }

    // The pet from its template, through its first frame.
    void LoadPet() {
        root = Templates::Instantiate(world, "Pet/Frog");
        ASSERT_NE(root, nullptr);
        body = root->FindChild("Body");
        pet = body->GetComponent<PetController>();
        states = body->GetComponent<StateController>();
        ASSERT_NE(pet, nullptr);
        ASSERT_NE(states, nullptr);
        Frame();
    }

    // An insect of the item, as the home panel makes one, through its first frame.
    MosquitoController& AddInsect(int itemId, const std::string& icon, const std::string& uuid) {
        SceneObject* o = Templates::Instantiate(world, "Mosquito/" + icon);
        EXPECT_NE(o, nullptr);
        auto* insect = o->GetComponent<MosquitoController>();
        insect->id = itemId;
        insect->uuid = uuid;
        gm->controllers[uuid] = Ref<Component>(insect);
        return *insect;
    }

    void Run(float seconds, float dt = 1 / 60.0f) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) Frame(dt);
    }
    void Send(const char* name, std::optional<std::string> arg0 = std::nullopt,
              std::optional<std::string> arg1 = std::nullopt) {
        Message msg;
        msg.name = name;
        msg.arg0 = std::move(arg0);
        msg.arg1 = std::move(arg1);
        Mediator::Instance()->Operation(MessageMailbox::Pet, msg);
    }
    std::vector<std::string> SoundsHeard() { return services.Audio().Recorder().HeardPaths(); }
    std::vector<PlayedSound> PlayedOf(const std::string& path) {
        std::vector<PlayedSound> out;
        for (const auto& p : services.Audio().Recorder().Played())
            if (p.path == path) out.push_back(p);
        return out;
    }

    TempFolder package;
    GameManager* gm = nullptr;
    MailboxLog* home = nullptr;
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    PetController* pet = nullptr;
    StateController* states = nullptr;
    std::vector<std::string> questions;  // "path|message" of each catch question
    AlertPresenter::Completion answer;   // the latest question's answer
};

}  // namespace fp::test
