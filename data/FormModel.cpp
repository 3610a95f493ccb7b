/*
 * Binds the fields of a pet form to their column names in one table mapping, built on the first
 * call and shared by every later one.
 */
#include "data/FormModel.hpp"

namespace fp {

const TableMapping<FormModel>& FormModel::Mapping() {
    static const TableMapping<FormModel> mapping{"FormModel",
                                                 {{"id", &FormModel::id},
                                                  {"des", &FormModel::des},
                                                  {"action", &FormModel::action},
                                                  {"eat_act", &FormModel::eat_act},
                                                  {"scaling", &FormModel::scaling}}};
    return mapping;
}

}  // namespace fp
