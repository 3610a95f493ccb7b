// Generation-checked handles: a weak name for a scene object or component.
// A slot's generation moves on when its owner is removed, so an old handle
// resolves to nothing instead of to freed memory or to a newcomer.
#pragma once

#include <cstdint>

namespace fp {

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;

    constexpr bool operator==(const Handle&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

// Process-wide table. Main thread only, like everything in the scene.
class HandleTable {
public:
    enum class Kind : uint8_t { None, Object, Component };

    static Handle Acquire(void* target, Kind kind);
    static void Release(Handle h);
    // The target, or nullptr once released (or when the kind differs).
    static void* Resolve(Handle h, Kind kind);
    static bool IsLive(Handle h);
};

}  // namespace fp
