// Insect appearance for one pet level ("excel.sqlite").
#pragma once

#include <string>

#include "data/TableMapping.hpp"

namespace fp {

struct RefreshModel {
    int id = 0;                   // row key
    int pet_lv = 0;               // the level it applies to; the first row with the pet's level counts
    int refresh_num = 0;          // insects per 10 coins reported
    double appear_chance = 0;     // 0..1: chance that insects appear at all on a report
    std::string appear_weight{};  // JSON [[item id, weight], ...]

    static const TableMapping<RefreshModel>& Mapping();
};

}  // namespace fp
