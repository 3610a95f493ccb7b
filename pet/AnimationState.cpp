#include "pet/AnimationState.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace fp {

namespace {

std::set<std::string> NamesOf(const AnimationState& s) {
    std::set<std::string> names;
    for (const auto& clip : s.clips) names.insert(clip ? clip->Name() : std::string());
    return names;
}

}  // namespace

bool AnimationState::Equals(const AnimationState* a, const AnimationState* b) {
    if (!a || !b) return !a && !b;
    if (a == b) return true;
    // Same distinct count and every left name among the right ones: the
    // same set of names.
    const auto left = NamesOf(*a);
    const auto right = NamesOf(*b);
    return left.size() == right.size() &&
           std::all_of(left.begin(), left.end(), [&](const std::string& n) { return right.count(n) > 0; });
}

size_t AnimationState::Hash() const {
    return std::hash<const void*>{}(&clips);
}

}  // namespace fp
