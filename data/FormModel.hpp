// One pet form ("excel.sqlite").
#pragma once

#include <string>

#include "data/TableMapping.hpp"

namespace fp {

struct FormModel {
    int id = 0;             // the form number
    std::string des{};      // carried, not used by the game
    std::string action{};   // carried, not used by the game
    std::string eat_act{};  // carried, not used by the game
    float scaling = 0;      // the pet's scale in this form (below 0.1 is used as 0.1)

    static const TableMapping<FormModel>& Mapping();
};

}  // namespace fp
