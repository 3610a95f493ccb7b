// The weighted draw behind insect appearance.
#pragma once

#include <cstdint>
#include <vector>

namespace fp {

class RandomUtilities {
public:
    // One draw over a weight table: each entry is [item id, weight, ...].
    //  - exactly one entry: its id when it has two integers (true), else
    //    num = 0 and false;
    //  - otherwise r is drawn from 0 to sum − 1 (sum of the weights of entries
    //    with two integers) and the walk stops at the first entry whose running
    //    total is at least r: the first entry wins on weight + 1 of the draws,
    //    the last on weight − 1. An empty table gives num = 0 and true.
    // Throws std::runtime_error when the walk stops on an entry with no
    // integers at all.
    static bool UniformRandom(const std::vector<std::vector<int32_t>>& num_weights, int32_t& num);
};

}  // namespace fp
