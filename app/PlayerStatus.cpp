#include "app/PlayerStatus.hpp"

#include <exception>
#include <optional>
#include <vector>

#include "app/PetReminders.hpp"
#include "app/PlayerFile.hpp"
#include "app/RecordJson.hpp"

namespace fp {

nlohmann::ordered_json PlayerStatus::Read(const std::filesystem::path& playerFile, const std::string& serial,
                                          const DateTime& now) {
    const PlayerFile file(playerFile);
    nlohmann::ordered_json out;
    out["serial"] = serial;
    out["file"] = playerFile.string();
    out["found"] = file.Open();
    out["error"] = file.Open() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(file.Error());
    std::optional<OwnedGoldModel> coins;
    std::optional<OwnedPetModel> pet;
    std::vector<OwnedItemModel> cage;
    try {
        coins = file.Coins(serial);
        pet = file.Pet(serial);
        cage = file.Cage(serial);
    } catch (const std::exception& e) {
        // A row the game could not read either (a damaged date text):
        // reported, never thrown at the caller.
        out["found"] = false;
        out["error"] = playerFile.string() + ": " + e.what();
        coins.reset();
        pet.reset();
        cage.clear();
    }
    out["coins"] = coins ? nlohmann::ordered_json(coins->num) : nlohmann::ordered_json(nullptr);
    out["pet"] = pet ? RecordJson::From(*pet) : nlohmann::ordered_json(nullptr);
    out["cageRows"] = cage.size();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : cage) rows.push_back({{"itemId", row.itemId}, {"num", row.num}});
    out["cage"] = rows;
    out["clock"] = now.ToString();
    out["reminders"] = PetReminders::For(pet, now).ToJson();
    return out;
}

}  // namespace fp
