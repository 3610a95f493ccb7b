// The game's one shared uniform generator. Seeded from the clock unless a
// seed is given (tests, scenarios). The draws are our own arithmetic over a
// 64-bit Mersenne twister, so a seed gives the same numbers everywhere.
#pragma once

#include <cstdint>

namespace fp {

class Random {
public:
    static void Seed(uint64_t seed);
    // a included, b excluded; a when a == b; when a > b the draw lies in (b, a].
    static int Range(int a, int b);
    // Both ends included; a when a == b. Order of the ends does not matter.
    static float Range(float a, float b);
    // Uniform in [0, 1].
    static float Value();
};

}  // namespace fp
