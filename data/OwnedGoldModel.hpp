// The user's coin balance: one row per serial in "data.sqlite".
#pragma once

#include <optional>
#include <string>

#include "data/TableMapping.hpp"

namespace fp {

struct OwnedGoldModel {
    std::optional<int> id{};  // row key; absent until the first save
    std::string sn{};         // owning user serial
    int num = 0;              // coins held

    static const TableMapping<OwnedGoldModel>& Mapping();
};

}  // namespace fp
