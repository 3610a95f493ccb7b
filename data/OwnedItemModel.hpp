// One cage row in "data.sqlite": a stack of caught insects of one kind. A
// serial holds at most 20 rows; a row holds 1 to the item's stack_num.
#pragma once

#include <optional>
#include <string>

#include "data/TableMapping.hpp"

namespace fp {

struct ItemModel;

struct OwnedItemModel {
    std::optional<int> id{};  // row key; absent until the first save
    std::string sn{};         // owning user serial
    int itemId = 0;           // ItemModel.id of the insects
    int num = 0;              // insects in this stack

    // A new, unsaved row of `num` insects of `item` for `serial`.
    static OwnedItemModel From(const ItemModel& item, std::string serial, int num);
    static const TableMapping<OwnedItemModel>& Mapping();
};

}  // namespace fp
