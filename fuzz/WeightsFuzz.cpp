// Fuzzes the insect weight table and the draw over it. A table that reads
// is drawn from a few times with a fixed seed; every draw must give an id the
// table holds (or 0, for an empty table), or report failure only for a table
// of one short entry, and the only failure it may throw is the one for a walk
// that stops on an entry without integers.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "game/RandomUtilities.hpp"
#include "game/WeightTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::vector<int32_t>> table;
    try {
        table = fp::WeightTable::Parse(text);
    } catch (const std::runtime_error&) {
        return 0;  // refused: the report fails before anything is sent
    }
    bool anyEmpty = false;
    for (const auto& entry : table) anyEmpty = anyEmpty || entry.empty();

    fp::Random::Seed(size);
    for (int i = 0; i < 8; ++i) {
        int32_t num = -1;
        bool drawn = false;
        try {
            drawn = fp::RandomUtilities::UniformRandom(table, num);
        } catch (const std::runtime_error&) {
            FUZZ_CHECK(anyEmpty && table.size() != 1);
            continue;
        }
        if (table.size() == 1) {
            FUZZ_CHECK(drawn == (table[0].size() >= 2));
            FUZZ_CHECK(num == (drawn ? table[0][0] : 0));
            continue;
        }
        FUZZ_CHECK(drawn);
        bool held = table.empty() && num == 0;
        for (const auto& entry : table) held = held || (!entry.empty() && entry[0] == num);
        // A walk that runs off the end (weights below zero) also gives 0.
        FUZZ_CHECK(held || num == 0);
    }
    return 0;
}
