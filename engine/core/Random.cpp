#include "engine/core/Random.hpp"

#include <chrono>
#include <random>

namespace fp {

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}

// Uniform in [0, span) by rejection, span > 0.
uint64_t Below(uint64_t span) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do {
        v = Engine()();
    } while (v >= limit);
    return v % span;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Engine().seed(seed);
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
        return static_cast<int>(a + static_cast<int64_t>(Below(span)));
    }
    // a > b: (b, a]
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(a) - b);
    return static_cast<int>(static_cast<int64_t>(b) + 1 + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // 2^24 + 1 equally likely steps from 0 to 1, both ends reachable.
    constexpr uint64_t steps = (1u << 24);
    return static_cast<float>(static_cast<double>(Below(steps + 1)) / static_cast<double>(steps));
}

float Random::Range(float a, float b) {
    if (a == b) return a;
    const float v = Value();
    if (v >= 1.0f) return b;  // a + (b - a) can miss b by a rounding step
    return a + (b - a) * v;
}

}  // namespace fp
