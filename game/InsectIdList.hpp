// The list of item ids that travels in "RefreshInsect": the insects to make,
// in draw order, repeats included, as a JSON array of integers ("[4,4,7]").
//
// Reading takes one JSON array whose elements are integers that fit 32 bits,
// with JSON whitespace allowed around every token ("[3, 3, 7]", " [] ").
// Anything else is refused as a whole (none is returned): not an array, an
// element that is not an integer (7.0, 7e0, "7", null, a nested array), a
// number outside 32 bits, a leading zero or plus sign, a trailing comma,
// text after the array. Reading is one forward pass, never recursive, never
// throws.
//
// Writing gives the compact form, no spaces: "[4,4,7]", "[]".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

class InsectIdList {
public:
    static std::optional<std::vector<int32_t>> Parse(std::string_view text);
    static std::string Write(const std::vector<int32_t>& ids);
};

}  // namespace fp
