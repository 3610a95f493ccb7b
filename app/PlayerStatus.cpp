/*
 * Builds the status report in one pass: open the player file, read its three tables each under its
 * own guard, then write the results and the reminders worked out from the pet. A failed read
 * leaves its variable empty, so the later lines need no error handling of their own and the report
 * has the same keys whether or not the file could be read.
 */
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
    // Both branches are wrapped as JSON because a null pointer and a string have no common type
    // for the conditional.
    out["error"] = file.Open() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(file.Error());
    std::optional<OwnedGoldModel> coins;
    std::optional<OwnedPetModel> pet;
    std::vector<OwnedItemModel> cage;
    // Each table on its own: a damaged row in one hides nothing of the
    // others. Such a row (one the game names and repairs when it reads it)
    // is reported, never thrown at the caller.
    nlohmann::ordered_json errors = nlohmann::ordered_json::object();
    auto read = [&](const char* table, auto step) {
        try {
            step();
        } catch (const std::exception& e) {
            const std::string why = playerFile.string() + ": " + e.what();
            errors[table] = why;
            // Only the first failure becomes the report's "error"; later ones appear under
            // "errors" alone. With coins and cage both damaged, "error" names the coins.
            if (out["found"].get<bool>()) {
                out["found"] = false;
                out["error"] = why;
            }
        }
    };
    read("OwnedGoldModel", [&] { coins = file.Coins(serial); });
    read("OwnedPetModel", [&] { pet = file.Pet(serial); });
    read("OwnedItemModel", [&] { cage = file.Cage(serial); });
    out["coins"] = coins ? nlohmann::ordered_json(coins->num) : nlohmann::ordered_json(nullptr);
    out["pet"] = pet ? RecordJson::From(*pet) : nlohmann::ordered_json(nullptr);
    out["cageRows"] = cage.size();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : cage) rows.push_back({{"itemId", row.itemId}, {"num", row.num}});
    out["cage"] = rows;
    out["errors"] = errors;
    out["clock"] = now.ToString();
    // A pet row that could not be read counts as no pet here, so all three reminders are null.
    out["reminders"] = PetReminders::For(pet, now).ToJson();
    return out;
}

}  // namespace fp
