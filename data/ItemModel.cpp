/*
 * Ties each field of an insect kind to the column of the same name, so that generic record code
 * can work from the mapping.
 */
#include "data/ItemModel.hpp"

namespace fp {

const TableMapping<ItemModel>& ItemModel::Mapping() {
    // A function-local static is initialised once, on first use, so the mapping is ready even when
    // the construction of another static asks for it, and callers may keep the reference while the
    // program runs.
    static const TableMapping<ItemModel> mapping{"ItemModel",
                                                 {{"id", &ItemModel::id},
                                                  {"name", &ItemModel::name},
                                                  {"icon", &ItemModel::icon},
                                                  {"lvup_id", &ItemModel::lvup_id},
                                                  {"egg_left", &ItemModel::egg_left},
                                                  {"stack_num", &ItemModel::stack_num},
                                                  {"exp_supply", &ItemModel::exp_supply},
                                                  {"mood_supply", &ItemModel::mood_supply},
                                                  {"fly_speed", &ItemModel::fly_speed},
                                                  {"fly_height", &ItemModel::fly_height},
                                                  {"fly_width", &ItemModel::fly_width}}};
    return mapping;
}

}  // namespace fp
