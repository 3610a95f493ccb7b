// The game's central rules object: the current user serial and pet record,
// the registry of flying insects, the catch flag; experience and mood gains
// with level-ups; the five-minute check; the pet's creation; the
// conversion of virtual-screen units (1920 units = the screen's height, on
// both axes, origin bottom-left) to world units.
//
// One per run: the first becomes Instance and is kept across scene changes;
// a second one removes its own object at creation. While it is Instance it
// is the serial the host bridge writes and the data store reads.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "data/OwnedPetModel.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/input/ScreenDepth.hpp"
#include "game/InsectRegistry.hpp"

namespace fp {

class GameManager final : public Component, public Singleton<GameManager> {
public:
    // Virtual-screen height in virtual units.
    static constexpr float kVirtualHeight = 1920;
    // Minutes between two "Check" messages.
    static constexpr double kCheckMinutes = 5.0;

    std::optional<std::string> sn;               // unset until the host has answered "GetDeviceInfo"
    std::optional<OwnedPetModel> ownedPetModel;  // the serial's pet, none without one
    InsectRegistry controllers;                  // the flying insects by uuid: the one list of them
    bool inPredation = false;                    // a catch is in progress
    ScreenDepth screenDepth;                     // how a screen point becomes a world point
    std::chrono::system_clock::time_point lastDateTime{};  // last check, wall clock

    void Fields(FieldBinder& f) override;

    // Reloads ownedPetModel: the serial's first pet row, or none.
    void RefreshData();
    // Creates the pet from the template "Pet/Frog"; nothing when it is missing.
    void LoadPet();
    // Applies a gain to the current pet, saves it, sends "LevelUp" to "Pet";
    // returns the level afterwards. Needs a current pet (throws without).
    int AddExpAndMood(int exp, int mood);
    // Insect appearance for an amount of coins reported by the host.
    void RefreshMosquito(int gold);

    Vector3 VirualScreenToWorld(Vector2 p) const;
    Vector3 VirualScreenDistanceToWorld(Vector2 d) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
};

}  // namespace fp
