/*
 * Repeats one weighted draw over the same table and gathers the ids.
 */
#include "game/InsectDraw.hpp"

#include <algorithm>

#include "game/RandomUtilities.hpp"

namespace fp {

std::vector<int32_t> InsectDraw::Draw(const std::vector<std::vector<int32_t>>& table, int64_t times) {
    std::vector<int32_t> ids;
    // A negative count becomes 0 and 5000 becomes 1000, so the loop is bounded.
    const int64_t draws = std::clamp<int64_t>(times, 0, kMaxDraws);
    for (int64_t i = 0; i < draws; ++i) {
        int32_t id = 0;
        if (RandomUtilities::UniformRandom(table, id)) ids.push_back(id);
    }
    return ids;
}

}  // namespace fp
