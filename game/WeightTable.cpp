/*
 * Turns JSON text into rows of 32-bit integers. The first wrong shape or number throws, so a
 * partly read table never comes out; an empty array gives an empty table.
 */
#include "game/WeightTable.hpp"

#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace fp {

std::vector<std::vector<int32_t>> WeightTable::Parse(std::string_view text) {
    // The false switches off parse exceptions; bad text comes back as a discarded value, which has
    // to be tested before anything else.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    const std::string shown(text);
    if (j.is_discarded()) throw std::runtime_error("appear_weight is not JSON: " + shown);
    if (!j.is_array()) throw std::runtime_error("appear_weight is not a JSON array: " + shown);
    std::vector<std::vector<int32_t>> table;
    table.reserve(j.size());
    for (const auto& entry : j) {
        if (!entry.is_array()) throw std::runtime_error("appear_weight entry is not an array: " + shown);
        std::vector<int32_t> ints;
        ints.reserve(entry.size());
        for (const auto& v : entry) {
            if (!v.is_number_integer())
                throw std::runtime_error("appear_weight holds a non-integer: " + shown);
            // Tested before the signed read, where a huge unsigned value would wrap:
            // 18446744073709551615 would become -1 and pass the range check below.
            if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) {
                throw std::runtime_error("appear_weight integer out of range: " + shown);
            }
            const auto wide = v.get<int64_t>();
            if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
                throw std::runtime_error("appear_weight integer out of range: " + shown);
            }
            ints.push_back(static_cast<int32_t>(wide));
        }
        table.push_back(std::move(ints));
    }
    return table;
}

}  // namespace fp
