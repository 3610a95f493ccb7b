// The saved state of one player, read from the player file of a storage
// folder without starting the game (nothing is created or changed):
//   {"serial", "file", "found", "error", "coins", "pet", "cageRows", "cage",
//    "errors", "clock", "reminders"}
// "found" is false (and "error" says why) when there is no readable player
// file, or a row of it cannot be read (a damaged date text, an integer
// beyond 32 bits); "errors" names each table whose rows could not be read,
// and the other tables are shown all the same. "coins" and "pet" are null
// when the serial has none (or its row could not be read). The file is read
// from a private copy: a read-only folder or mount is read as any other,
// and nothing is left beside the file. The record keys are the file's column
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
