// Readable vectors in test failure messages.
#pragma once

#include <ostream>

#include "engine/core/Math.hpp"

namespace fp {

inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace fp
