// One pet level ("excel.sqlite").
#pragma once

#include <string>

#include "data/TableMapping.hpp"

namespace fp {

struct LevelModel {
    int id = 0;                   // the level
    int lvup_exp = 0;             // experience to leave the level; 0 marks the last level
    int form = 0;                 // FormModel.id: 1..4 tadpole stages, 5 and above frog forms
    std::string lvup_dialogue{};  // speech bubble on reaching the level
    int tongue_range = 0;         // tongue reach, virtual-screen units
    int feed_exp = 0;             // experience of one feeding
    int feed_gold = 0;            // coin price of one feeding
    std::string feed_icon{};      // carried, not used by the game
    float estimate = 0;           // carried, not used by the game

    // "[Level: id=…, lvup_exp=…,  form=…, lvup_dialogue=…]" for log lines.
    std::string ToString() const;
    static const TableMapping<LevelModel>& Mapping();
};

}  // namespace fp
