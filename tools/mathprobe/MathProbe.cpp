// Prints a digest of every math library function the game calls (through
// engine/core/PortableMath.hpp where the library's own float function
// differs between architectures), over the inputs the game can hand it: a
// run on each architecture (the second under qemu) and a byte compare of
// the two outputs tell whether the C library gives the same bits there. No
// compiler flag controls these results.
//
//   frogpet_math_probe            one line per function: name, inputs, digest
//   frogpet_math_probe NAME       every input and result of NAME, one a line
//                                 (to find the first input that differs)
//
// Inputs: float functions of one argument see every 401st float of their
// domain (up to 11 million of the 4 billion patterns) and a few named
// values; functions of two see a grid over the ranges their callers use
// (screen sizes and a blend for the interface scale, decibels, decay rates
// and frame times, curve parameters). The double functions are those of the
// sound synthesiser, over its phases and times.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/PortableMath.hpp"

namespace {

struct Digest {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bits
    uint64_t count = 0;
    void Add(uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
        ++count;
    }
};

// One evaluation: its inputs (b unused by functions of one argument) and
// the result's bits.
using Out = std::function<void(double a, double b, uint64_t bits)>;

struct Probe {
    const char* name;
    std::function<void(const Out&)> run;
};

// A NaN's sign and payload are not the function's: x86-64 makes a new NaN
// negative, arm64 positive. Every NaN counts as one value.
uint64_t Bits(float v) {
    return std::isnan(v) ? 0x7fc00000u : std::bit_cast<uint32_t>(v);
}
uint64_t Bits(double v) {
    return std::isnan(v) ? 0x7ff8000000000000u : std::bit_cast<uint64_t>(v);
}

// The i-th of n + 1 evenly spaced values from lo to hi (lo alone when n is 0).
float Spaced(float lo, float hi, int i, int n) {
    return n == 0 ? lo : lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n);
}

// Every `step`-th float from `lo` up to `hi` (both finite, same sign or
// zero-crossing), plus both ends.
template <typename Emit>
void FloatsBetween(float lo, float hi, uint32_t step, Emit&& emit) {
    auto order = [](float f) {  // float bits in numeric order
        const int32_t b = std::bit_cast<int32_t>(f);
        return b < 0 ? -static_cast<int64_t>(b & 0x7fffffff) : static_cast<int64_t>(b);
    };
    auto value = [](int64_t o) {
        return o < 0 ? std::bit_cast<float>(static_cast<uint32_t>(-o) | 0x80000000u)
                     : std::bit_cast<float>(static_cast<uint32_t>(o));
    };
    for (int64_t o = order(lo); o < order(hi); o += step) emit(value(o));
    emit(hi);
}

template <typename F>
Probe Unary(const char* name, float lo, float hi, F f) {
    return {name, [=](const auto& out) {
                const float specials[] = {0.0f,
                                          -0.0f,
                                          1.0f,
                                          -1.0f,
                                          0.5f,
                                          std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::denorm_min()};
                for (float x : specials) out(x, 0, Bits(f(x)));
                FloatsBetween(lo, hi, 401, [&](float x) { out(x, 0, Bits(f(x))); });
            }};
}

// a^b over a grid: `na` bases evenly in [alo, ahi], `nb` exponents in [blo, bhi].
Probe PowGrid(const char* name, float alo, float ahi, int na, float blo, float bhi, int nb) {
    return {name, [=](const auto& out) {
                for (int i = 0; i <= na; ++i) {
                    const float a = Spaced(alo, ahi, i, na);
                    for (int j = 0; j <= nb; ++j) {
                        const float b = Spaced(blo, bhi, j, nb);
                        out(a, b, Bits(std::pow(a, b)));
                    }
                }
            }};
}

template <typename F>
Probe DoubleRange(const char* name, double lo, double hi, int n, F f) {
    return {name, [=](const auto& out) {
                for (int i = 0; i <= n; ++i) {
                    const double x = lo + (hi - lo) * static_cast<double>(i) / n;
                    out(x, 0, Bits(f(x)));
                }
            }};
}

std::vector<Probe> Probes() {
    const float big = std::numeric_limits<float>::max();
    return {
        // Tongue mesh: the angle of any slope, its sine and cosine.
        Unary("Atan", -big, big, [](float x) { return fp::portable::Atan(x); }),
        Unary("sinf", -1000.0f, 1000.0f, [](float x) { return std::sin(x); }),
        Unary("cosf", -1000.0f, 1000.0f, [](float x) { return std::cos(x); }),
        // Spring curve.
        Unary("Acos", -1.0f, 1.0f, [](float x) { return fp::portable::Acos(x); }),
        // Decay curve: the duration from a velocity.
        Unary("Log10", std::numeric_limits<float>::denorm_min(), big,
              [](float x) { return fp::portable::Log10(x); }),
        // Picture scale steps of the window front end.
        Unary("log2f", std::numeric_limits<float>::denorm_min(), big, [](float x) { return std::log2(x); }),
        Unary("exp2f", -150.0f, 128.0f, [](float x) { return std::exp2(x); }),
        Unary("hypotf(x,1)", -1e6f, 1e6f, [](float x) { return std::hypot(x, 1.0f); }),
        // Interface scale: (screen / reference) ^ blend.
        PowGrid("powf scale", 0.05f, 8.0f, 2000, 0.0f, 1.0f, 500),
        // Volume from decibels, spring friction, spring fall-off.
        PowGrid("powf volume", 10.0f, 10.0f, 0, -100.0f, 6.0f, 200000),
        PowGrid("powf friction", 20.0f, 20.0f, 0, 0.0f, 1.0f, 100000),
        PowGrid("powf falloff", 0.0f, 2.0f, 1000, -20.0f, 0.0f, 1000),
        // Decay per frame: rate ^ (milliseconds), Bézier weights u^3.
        PowGrid("powf decay", 0.98f, 1.0f, 2000, 0.0f, 200.0f, 500),
        PowGrid("powf cube", 0.0f, 1.0f, 1000000, 3.0f, 3.0f, 0),
        // Sound synthesis (double): oscillator phases, filter angles,
        // envelopes, glides.
        DoubleRange("sin", -20000.0, 20000.0, 4000000, [](double x) { return std::sin(x); }),
        DoubleRange("cos", -20000.0, 20000.0, 4000000, [](double x) { return std::cos(x); }),
        DoubleRange("exp", -200.0, 0.0, 2000000, [](double x) { return std::exp(x); }),
        DoubleRange("pow glide", 0.0, 1.0, 2000000, [](double x) { return std::pow(350.0 / 2200.0, x); }),
    };
}

}  // namespace

int main(int argc, char** argv) {
    const char* only = argc > 1 ? argv[1] : nullptr;
    bool found = false;
    for (const Probe& probe : Probes()) {
        if (only && std::strcmp(only, probe.name) != 0) continue;
        found = true;
        if (only) {
            probe.run([](double a, double b, uint64_t bits) {
                std::printf("%a %a %016llx\n", a, b, static_cast<unsigned long long>(bits));
            });
            continue;
        }
        Digest digest;
        probe.run([&](double, double, uint64_t bits) { digest.Add(bits); });
        std::printf("%-14s %10llu inputs  %016llx\n", probe.name,
                    static_cast<unsigned long long>(digest.count),
                    static_cast<unsigned long long>(digest.hash));
    }
    if (!found) {
        std::fprintf(stderr, "no function named %s\n", only);
        return 2;
    }
    return 0;
}
