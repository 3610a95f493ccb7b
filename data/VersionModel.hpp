// The version of the game-data file ("excel.sqlite"): the first row counts.
#pragma once

#include "data/TableMapping.hpp"

namespace fp {

struct VersionModel {
    int id = 0;   // row key
    int num = 0;  // data version; an installed file below 9 is replaced

    static const TableMapping<VersionModel>& Mapping();
};

}  // namespace fp
