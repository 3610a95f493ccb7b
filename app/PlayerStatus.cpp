#include "app/PlayerStatus.hpp"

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
    const auto coins = file.Coins(serial);
    const auto pet = file.Pet(serial);
    const auto cage = file.Cage(serial);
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
