// The game-data row of a pet level. Looked up afresh on every use: the
// game-data file is the one truth, and a row may be missing (the caller
// decides what a missing row means and whether to log it).
#pragma once

#include <optional>

#include "data/LevelModel.hpp"

namespace fp {

class LevelRows {
public:
    // The "LevelModel" row whose id is `level`, or none.
    static std::optional<LevelModel> Find(int level);
};

}  // namespace fp
