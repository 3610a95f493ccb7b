/*
 * Builds new cage rows and ties each field to its column name, the list that Query and
 * RecordMapper work from.
 */
#include "data/OwnedItemModel.hpp"

#include <utility>

#include "data/ItemModel.hpp"

namespace fp {

OwnedItemModel OwnedItemModel::From(const ItemModel& item, std::string serial, int num) {
    // With no id, InsertOrReplace binds NULL for the key, SQLite picks one, and it is written back
    // into the object.
    return OwnedItemModel{std::nullopt, std::move(serial), item.id, num};
}

const TableMapping<OwnedItemModel>& OwnedItemModel::Mapping() {
    static const TableMapping<OwnedItemModel> mapping{"OwnedItemModel",
                                                      {{"id", &OwnedItemModel::id},
                                                       {"sn", &OwnedItemModel::sn},
                                                       {"itemId", &OwnedItemModel::itemId},
                                                       {"num", &OwnedItemModel::num}}};
    return mapping;
}

}  // namespace fp
