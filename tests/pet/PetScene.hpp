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
#include "tests/support/GameFixture.hpp"
#include "tests/support/MessageLog.hpp"
#include "tests/support/Print.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"
#include "tests/support/Wav.hpp"

namespace fp::test {

class PetScene : public GameFixture {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        RegisterHostComponents();
        RegisterGameComponents();
        RegisterPetComponents();
        GameFixture::SetUp();
        Clips::ClearCache();
        camera->Owner().transform.localPosition = {1.8075f, 0, -10};
        UseBuiltGameData();
        const std::filesystem::path built = builtPackage / "assets";
        const std::filesystem::path assets = package.Path() / "assets";
        for (const char* folder : {"Pet", "Animations", "Mosquito"}) {
            std::filesystem::copy(built / folder, assets / folder, std::filesystem::copy_options::recursive);
        }
        for (const char* sound : {"frog1", "frog2", "frog3", "swim", "putong", "eat", "tongue", "levelup"}) {
            package.Write(std::string("assets/Audio/") + sound + ".wav", Wav(0.3));
        }
        Assets::SetRoot(assets);
        AlertPresenter::Install(
            [this](std::string_view path, std::string message, AlertPresenter::Completion c) {
                questions.push_back(std::string(path) + "|" + message);
                answer = std::move(c);
            });
    }
    void TearDown() override {
        AlertPresenter::Install(nullptr);
        GameFixture::TearDown();
        Clips::ClearCache();
    }

    // The game with a note of what reaches the home panel (`home`).
    GameManager& StartGame() {
        GameManager& game = GameFixture::StartGame({MessageMailbox::HomePanel});
        home = notes.back();
        return game;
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
        gm->controllers.Add(uuid, *insect);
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

    MessageLog* home = nullptr;
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    PetController* pet = nullptr;
    StateController* states = nullptr;
    std::vector<std::string> questions;  // "path|message" of each catch question
    AlertPresenter::Completion answer;   // the latest question's answer
};

}  // namespace fp::test
