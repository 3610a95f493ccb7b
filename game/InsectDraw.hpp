// Drawing insects over a weight table, for an appearance report or for the
// pet's level.
#pragma once

#include <cstdint>
#include <vector>

namespace fp {

class InsectDraw {
public:
    // One request makes at most this many draws: a weight row or an amount
    // of coins asking for millions would stall the frame and flood the pond.
    static constexpr int64_t kMaxDraws = 1000;

    // The item ids of `times` draws (at most kMaxDraws; none when `times` is
    // 0 or less) with RandomUtilities::UniformRandom over `table`, in draw
    // order; a draw that yields no id adds nothing. A failing draw throws.
    static std::vector<int32_t> Draw(const std::vector<std::vector<int32_t>>& table, int64_t times);
};

}  // namespace fp
