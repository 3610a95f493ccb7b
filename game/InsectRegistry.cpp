/*
 * Maps each uuid to a weak link and tests the link at the time of each call, so a dead entry stays
 * stored until it is removed, cleared or replaced.
 */
#include "game/InsectRegistry.hpp"

namespace fp {

void InsectRegistry::Add(const std::string& uuid, Component& insect) {
    insects_[uuid] = Ref<Component>(insect);
}

bool InsectRegistry::Remove(std::string_view uuid) {
    const auto it = insects_.find(uuid);
    if (it == insects_.end()) return false;
    // Also true for an entry whose insect has already left the scene, though Contains gives false
    // for it.
    insects_.erase(it);
    return true;
}

void InsectRegistry::Clear() {
    insects_.clear();
}

Component* InsectRegistry::Find(std::string_view uuid) const {
    const auto it = insects_.find(uuid);
    return it == insects_.end() ? nullptr : it->second.Get();
}

void InsectRegistry::Each(
    const std::function<void(const std::string& uuid, Component& insect)>& visit) const {
    for (const auto& [uuid, link] : insects_) {
        if (Component* insect = link.Get()) visit(uuid, *insect);
    }
}

size_t InsectRegistry::Count() const {
    size_t n = 0;
    // Counted by walking, since the map's size would include dead links.
    for (const auto& [uuid, link] : insects_) {
        if (link) ++n;
    }
    return n;
}

}  // namespace fp
