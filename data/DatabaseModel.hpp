// The game-data records ("excel.sqlite", read-only): rows carry their own
// key in the shipped file.
#pragma once

#include <concepts>

#include "data/TableMapping.hpp"

namespace fp {

template <class T>
concept DatabaseModel = Record<T> && requires(T t) {
    { t.id } -> std::same_as<int&>;
};

}  // namespace fp
