// The saved state of one player, read from the player file of a storage
// folder without starting the game (nothing is created or changed):
//   {"serial", "file", "found", "error", "coins", "pet", "cageRows", "cage",
//    "reminders"}
// "found" is false (and "error" says why) when there is no readable player
// file, or its rows cannot be read (a damaged date text); "coins" and "pet"
// are null when the serial has none. The record keys are the file's column
// names; "reminders" as PetReminders, at `now`.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "data/DateTime.hpp"

namespace fp {

class PlayerStatus {
public:
    static nlohmann::ordered_json Read(const std::filesystem::path& playerFile, const std::string& serial,
                                       const DateTime& now);
};

}  // namespace fp
