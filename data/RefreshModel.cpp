/*
 * Maps the appearance settings to their columns. The id is a plain int, so Insert writes it as
 * given instead of leaving it to SQLite.
 */
#include "data/RefreshModel.hpp"

namespace fp {

const TableMapping<RefreshModel>& RefreshModel::Mapping() {
    // appear_weight is mapped as text; its JSON stays unparsed here.
    static const TableMapping<RefreshModel> mapping{"RefreshModel",
                                                    {{"id", &RefreshModel::id},
                                                     {"pet_lv", &RefreshModel::pet_lv},
                                                     {"refresh_num", &RefreshModel::refresh_num},
                                                     {"appear_chance", &RefreshModel::appear_chance},
                                                     {"appear_weight", &RefreshModel::appear_weight}}};
    return mapping;
}

}  // namespace fp
