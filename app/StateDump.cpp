/*
 * Gathers one snapshot of a running game from several sources: the World's objects, the game
 * manager, the player file, the settings, the mixer and the host. Take reads the serial and the
 * clock first, because later steps depend on them: the serial picks the coin and cage rows, and
 * the clock dates the reminders. A source that is missing gives null, zero or an empty list, so
 * the keys stay the same from dump to dump. The two helpers walk the World for panel names and
 * button paths.
 */
#include "app/StateDump.hpp"

#include <cmath>
#include <string>

#include "app/GameRun.hpp"
#include "app/OpenPanels.hpp"
#include "app/PetReminders.hpp"
#include "app/PlayerFile.hpp"
#include "app/RecordJson.hpp"
#include "data/DateTimeUtilities.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameManager.hpp"
#include "host/StandInHost.hpp"
#include "pet/StateController.hpp"
#include "pet/States.hpp"
#include "ui/HomePanelController.hpp"

namespace fp {

namespace {

nlohmann::ordered_json OpenPanelNames(World& world) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (SceneObject* o : OpenPanels(world)) out.push_back(o->name);
    return out;
}

nlohmann::ordered_json ShownButtons(World& world) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (Button* b : world.FindComponents<Button>()) {
        // A button has to pass both tests: one that is not effective is left out even when its
        // interactable flag is set.
        if (b->IsEffective() && b->interactable) out.push_back(b->Owner().Path());
    }
    return out;
}

}  // namespace

nlohmann::ordered_json StateDump::Take(GameRun& run) {
    World& world = run.GetWorld();
    GameManager* gm = GameManager::Instance();
    const std::optional<std::string> serial = gm ? gm->sn : std::nullopt;
    // Read once, so that the clock key and the reminders below speak of the same second.
    const DateTime now = DateTimeUtilities::Now().WithoutFraction();

    nlohmann::ordered_json d;
    d["frame"] = world.FrameCount();
    // Frame times are single floats: microseconds are what they can tell.
    d["gameTime"] = std::round(world.GameTime() * 1e6) / 1e6;
    d["clock"] = now.ToString();
    d["serial"] = serial ? nlohmann::ordered_json(*serial) : nlohmann::ordered_json(nullptr);

    // Coins and cage come from the stored rows, not from the game's memory; with no serial the
    // file is not even opened, so coins stay null and cageRows is 0.
    const PlayerFile file(run.PlayerFile());
    std::optional<OwnedGoldModel> coins;
    std::vector<OwnedItemModel> cage;
    if (serial && file.Open()) {
        coins = file.Coins(*serial);
        cage = file.Cage(*serial);
    }
    d["coins"] = coins ? nlohmann::ordered_json(coins->num) : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json coinText = nullptr;
    if (HomePanelController* home = world.FindComponent<HomePanelController>()) {
        if (Label* label = home->goldText.Get()) coinText = label->text;
    }
    d["coinText"] = coinText;

    const std::optional<OwnedPetModel> pet = gm ? gm->ownedPetModel : std::nullopt;
    d["pet"] = pet ? RecordJson::From(*pet) : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json petState = nullptr;
    if (StateController* states = world.FindComponent<StateController>()) {
        if (const auto state = states->GetState()) petState = StateName(*state);
    }
    d["petState"] = petState;
    d["billboard"] = world.Find("Billboard") != nullptr;

    d["cageRows"] = cage.size();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const OwnedItemModel& row : cage) {
        // Two pairs that each start with a string make a JSON object here; the two bare numbers
        // given to camera below make an array.
        rows.push_back({{"itemId", row.itemId}, {"num", row.num}});
    }
    d["cage"] = rows;

    d["insects"] = gm ? gm->controllers.Count() : 0;
    d["buttons"] = ShownButtons(world);
    d["panels"] = OpenPanelNames(world);
    d["muted"] = Prefs::GetInt("Mute") != 0;
    const auto volume = run.Services().Audio().GetMixer().GetFloat(Mixer::kMainVolume);
    d["mainVolume"] = volume ? nlohmann::ordered_json(*volume) : nlohmann::ordered_json(nullptr);
    d["closed"] = run.CloseRequested();
    // Where the view stands on the pond (world units, 0.0001 steps).
    nlohmann::ordered_json camera = nullptr;
    if (SceneObject* cam = world.FindWithTag("MainCamera")) {
        const Vector3 p = cam->WorldPosition();
        // For example 1.23456 becomes 12345.6, rounds to 12346 and is written as 1.2346.
        camera = {std::round(p.x * 1e4) / 1e4, std::round(p.y * 1e4) / 1e4};
    }
    d["camera"] = camera;
    d["reminders"] = PetReminders::For(pet, now).ToJson();
    d["hostCommands"] = run.Host().ReceivedCommands();
    return d;
}

}  // namespace fp
