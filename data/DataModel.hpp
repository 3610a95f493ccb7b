// The player records ("data.sqlite"): a key assigned on the first save and
// the owning user serial. The database manager's per-serial queries take
// any DataModel. A serial stored as NULL (rows from before serials) reads
// as the empty text.
#pragma once

#include <concepts>
#include <optional>
#include <string>

#include "data/TableMapping.hpp"

namespace fp {

template <class T>
concept DataModel = Record<T> && requires(T t) {
    { t.id } -> std::same_as<std::optional<int>&>;
    { t.sn } -> std::same_as<std::string&>;
};

}  // namespace fp
