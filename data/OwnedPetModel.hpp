// The user's pet in "data.sqlite": at most one row per serial.
#pragma once

#include <optional>
#include <string>

#include "data/DateTime.hpp"
#include "data/TableMapping.hpp"

namespace fp {

struct OwnedPetModel {
    std::optional<int> id{};  // row key; absent until the first save
    std::string sn{};         // owning user serial
    int level = 0;            // LevelModel.id; a new pet has 1
    int exp = 0;              // experience within the level, below its lvup_exp
    int mood = 0;             // hearts, 0..3; 0 is sad
    int totalExp = 0;         // experience gathered below the last level; nothing reads it
    int status = 0;           // 0 adopted, not yet shown; 1 at home; 2 neglected and away
    DateTime feedDatetime{};  // last feeding, local time
    DateTime moodDatetime{};  // last mood care, local time; the daily mood loss counts from its day

    static const TableMapping<OwnedPetModel>& Mapping();
};

}  // namespace fp
