/*
 * Maps a coin balance to its columns, with sn as the one that per-serial queries filter on.
 */
#include "data/OwnedGoldModel.hpp"

namespace fp {

const TableMapping<OwnedGoldModel>& OwnedGoldModel::Mapping() {
    static const TableMapping<OwnedGoldModel> mapping{
        "OwnedGoldModel",
        {{"id", &OwnedGoldModel::id}, {"sn", &OwnedGoldModel::sn}, {"num", &OwnedGoldModel::num}}};
    return mapping;
}

}  // namespace fp
