/*
 * Hands out index and generation pairs that stand for a pointer held in a slot. Acquire reuses the
 * most recently freed slot or appends one, and Release empties the slot and raises its generation.
 * Lookups compare the generation, so a handle kept past its release finds nothing.
 */
#include "engine/core/Handle.hpp"

#include <vector>

namespace fp {

namespace {
struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
    HandleTable::Kind kind = HandleTable::Kind::None;
};

std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> list;
    return list;
}
}  // namespace

Handle HandleTable::Acquire(void* target, Kind kind) {
    auto& slots = Slots();
    uint32_t index;
    if (!FreeList().empty()) {
        index = FreeList().back();
        FreeList().pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].target = target;
    slots[index].kind = kind;
    return Handle{index, slots[index].generation};
}

void HandleTable::Release(Handle h) {
    auto& slots = Slots();
    // A second Release of the same handle fails the generation check, so one index does not enter
    // the free list twice.
    if (h.index == 0 || h.index >= slots.size() || slots[h.index].generation != h.generation) {
        return;
    }
    Slot& s = slots[h.index];
    s.target = nullptr;
    s.kind = Kind::None;
    // Slot 3 given out as {3, 1} is next given out as {3, 2}, and the old handle no longer
    // matches.
    ++s.generation;
    if (s.generation == 0) {
        s.generation = 1;  // wrapped: keep 0 out so a default handle never matches
    }
    FreeList().push_back(h.index);
}

void* HandleTable::Resolve(Handle h, Kind kind) {
    auto& slots = Slots();
    if (h.index == 0 || h.index >= slots.size()) {
        return nullptr;
    }
    const Slot& s = slots[h.index];
    if (s.generation != h.generation || s.kind != kind) {
        return nullptr;
    }
    return s.target;
}

bool HandleTable::IsLive(Handle h) {
    auto& slots = Slots();
    return h.index != 0 && h.index < slots.size() && slots[h.index].generation == h.generation &&
           slots[h.index].target != nullptr;
}

}  // namespace fp
