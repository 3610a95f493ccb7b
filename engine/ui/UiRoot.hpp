// A user-interface root ("canvas"): the top of a tree of layout rectangles.
// Overlay roots cover the screen and are drawn above the scene, in
// sortingOrder (higher on top; equal orders: the later created on top);
// world roots sit in the scene at their object's transform (an overhead
// display) and are drawn after the scene's pictures, in the same ordering.
// The game finds its roots by the tag "Canvas" (UiRoot::kTag); the tag is
// set on the object by the scene, not by this component.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"

namespace fp {

class World;

class UiRoot : public Component {
public:
    static constexpr const char* kTag = "Canvas";

    int sortingOrder = 0;
    bool worldSpace = false;  // false: overlay over the whole screen
    bool takesTaps = true;    // false: taps pass through its elements

    void Fields(FieldBinder& f) override;

    // Screen pixels per interface unit: the UiScaler's factor on the same
    // object, 1 without one (world roots: always 1, their transform scales).
    float Scale() const;

    // Objects tagged "Canvas" that carry a UiRoot, in the order the World
    // finds them (creation order).
    static std::vector<UiRoot*> Tagged(const World& world);
};

}  // namespace fp
