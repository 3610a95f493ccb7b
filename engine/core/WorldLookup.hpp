// World → the one T serving it (its tweens, its sound), for modules that
// must find the service of an object's World without knowing who owns it.
// The owner lists the service while both live and unlists it when either
// ends, so a later World at the same address never finds a stale entry.
// Main thread only; a handful of entries at most.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace fp {

class World;

template <class T>
class WorldLookup {
public:
    // False (and nothing listed) when the World already has a T.
    static bool List(const World& world, T& service) {
        if (Of(world)) return false;
        Entries().emplace_back(&world, &service);
        return true;
    }
    static void Unlist(const T& service) {
        std::erase_if(Entries(), [&](const auto& e) { return e.second == &service; });
    }
    static T* Of(const World& world) {
        for (const auto& [w, s] : Entries()) {
            if (w == &world) return s;
        }
        return nullptr;
    }

private:
    static std::vector<std::pair<const World*, T*>>& Entries() {
        static std::vector<std::pair<const World*, T*>> entries;
        return entries;
    }
};

}  // namespace fp
