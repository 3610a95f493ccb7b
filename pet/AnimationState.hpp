// What the clip player plays: a list of clips played together. The first
// clip is the main one (its length sets the play timer); the others are
// layered on top of it.
//
// Two states are equal when they hold the same set of clip names, whatever
// the order and repetition ({A, B} == {B, A, A}). Compare possibly absent
// states with Equals: a present and an absent state are unequal, two absent
// ones equal.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/anim/Clip.hpp"

namespace fp {

class AnimationState {
public:
    AnimationState() = default;
    explicit AnimationState(std::vector<std::shared_ptr<const Clip>> clips) : clips(std::move(clips)) {}

    std::vector<std::shared_ptr<const Clip>> clips;  // an absent clip counts by the empty name

    static bool Equals(const AnimationState* a, const AnimationState* b);
    friend bool operator==(const AnimationState& a, const AnimationState& b) { return Equals(&a, &b); }
    friend bool operator!=(const AnimationState& a, const AnimationState& b) { return !Equals(&a, &b); }

    // Identity of the clip list, not its content: equal states may hash
    // apart, so states do not belong in hashed containers.
    size_t Hash() const;
};

}  // namespace fp
