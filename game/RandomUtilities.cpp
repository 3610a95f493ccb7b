#include "game/RandomUtilities.hpp"

#include <climits>
#include <stdexcept>

#include "engine/core/Random.hpp"

namespace fp {

bool RandomUtilities::UniformRandom(const std::vector<std::vector<int32_t>>& num_weights, int32_t& num) {
    if (num_weights.size() == 1) {
        const auto& only = num_weights.front();
        if (only.size() >= 2) {
            num = only[0];
            return true;
        }
        num = 0;
        return false;
    }
    // Summed wide: thirty-two-bit weights may add up past INT_MAX.
    int64_t sum = 0;
    for (const auto& entry : num_weights) {
        if (entry.size() >= 2) sum += entry[1];
    }
    // The shared generator draws 32-bit ranges; a table heavier than that is
    // drawn over its first INT_MAX units (no real table comes near).
    const int upper = static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
    const int64_t r = Random::Range(0, upper);
    int64_t running = 0;
    for (const auto& entry : num_weights) {
        if (entry.size() >= 2) running += entry[1];
        if (running >= r) {
            if (entry.empty()) throw std::runtime_error("weight entry without an item id");
            num = entry[0];
            return true;
        }
    }
    num = 0;
    return true;
}

}  // namespace fp
