// Float functions that give the same bits on every architecture the game is
// built for. The C library's float atan, acos and log10 are worked out in
// float arithmetic, and the arm64 library (built with fused multiply-adds)
// differs from the x86-64 one in the last bit for about one input in 20 000.
// Its double functions agree on both, so these work in double and round once
// to float, which is also the correctly rounded float for nearly every input.
// tools/mathprobe compares every math function the game calls between two
// architectures; the other float functions (sin, cos, pow, log2, exp2,
// hypot) agree as they are.
#pragma once

#include <cmath>

namespace fp::portable {

inline float Atan(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}
inline float Acos(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
inline float Log10(float x) {
    return static_cast<float>(std::log10(static_cast<double>(x)));
}

}  // namespace fp::portable
