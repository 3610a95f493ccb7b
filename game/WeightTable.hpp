// The insect weight table of a "RefreshModel" row (`appear_weight`): a JSON
// array of arrays of integers, each inner array [item id, weight, ...], as
// RandomUtilities::UniformRandom draws over it. Inner arrays keep every
// integer they hold, short or long; the draw decides what they count for.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fp {

class WeightTable {
public:
    // Throws std::runtime_error naming the text when it is not a JSON array
    // of arrays of integers that fit 32 bits (the failure reaches whoever
    // asked for the insects, before anything is sent).
    static std::vector<std::vector<int32_t>> Parse(std::string_view text);
};

}  // namespace fp
