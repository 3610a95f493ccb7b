// One kind of insect ("excel.sqlite"). Flight lists are JSON arrays of
// integers in virtual-screen units (1920 = the screen height); only their
// first two entries count.
#pragma once

#include <string>

#include "data/TableMapping.hpp"

namespace fp {

struct ItemModel {
    int id = 0;                // item id: appear_weight, OwnedItemModel.itemId, "Predation"
    std::string name{};        // display name, shown in the catch question
    std::string icon{};        // template "Mosquito/" + icon, cage picture "UI/" + icon
    std::string lvup_id{};     // carried, not used by the game
    int egg_left = 0;          // carried, not used by the game
    int stack_num = 0;         // most insects of this kind in one cage row
    int exp_supply = 0;        // experience for eating one
    int mood_supply = 0;       // mood for eating one
    std::string fly_speed{};   // [low, high] speed, virtual units per second
    std::string fly_height{};  // [low, high] height above the screen's bottom edge, virtual units
    std::string fly_width{};   // [near, far] distance left of the line x = 4.62 world, virtual units

    static const TableMapping<ItemModel>& Mapping();
};

}  // namespace fp
