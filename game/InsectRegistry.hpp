// The insects now flying, by their uuid: the one list of them. The home
// panel adds each insect it creates, the tongue removes the one it caught,
// a new user's start-up clears it; the rest of the game finds and walks it.
//
// Entries are weak links: an insect removed from the scene some other way
// reads as gone (Find gives null, Each and Count skip it) until its entry
// is removed. Held as components, as the insect type lives in a layer above
// this one; Find<T> gives the insect as its own type.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class InsectRegistry {
public:
    // Enters `insect` under `uuid`, replacing an entry of the same uuid.
    void Add(const std::string& uuid, Component& insect);
    // Removes the entry of `uuid`; false when there was none.
    bool Remove(std::string_view uuid);
    // Removes every entry.
    void Clear();

    // The insect under `uuid` while it is still in the scene, else null.
    Component* Find(std::string_view uuid) const;
    template <class T>
    T* Find(std::string_view uuid) const {
        return dynamic_cast<T*>(Find(uuid));
    }
    // Calls `visit` for every insect still in the scene, in uuid order. The
    // registry must not be changed from inside `visit`.
    void Each(const std::function<void(const std::string& uuid, Component& insect)>& visit) const;
    // The insects still in the scene.
    size_t Count() const;
    bool Contains(std::string_view uuid) const { return Find(uuid) != nullptr; }

private:
    std::map<std::string, Ref<Component>, std::less<>> insects_;
};

}  // namespace fp
