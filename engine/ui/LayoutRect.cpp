/*
 * Holds the anchored-layout settings of an object and leaves the geometry to UiLayout, which
 * computes rectangles on request from the parent chain.
 */
#include "engine/ui/LayoutRect.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/UiLayout.hpp"

namespace fp {

void LayoutRect::Fields(FieldBinder& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("sizeDelta", sizeDelta);
    f("anchoredPosition", anchoredPosition);
}

Rect LayoutRect::GetRect() const {
    return UiLayout::LocalRect(Owner());
}

void LayoutRect::SetSize(Vector2 size) {
    // Only the anchor box depends on the parent: what is left is sizeDelta.
    const Vector2 current = Size();
    // The size is the anchor box plus sizeDelta, so adding the difference is enough: in a 200 wide
    // parent with anchors 0 to 1 and sizeDelta -20 the width is 180, and asking for 150 makes
    // sizeDelta -50.
    sizeDelta = sizeDelta + (size - current);
}

void LayoutRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    SetLocalScale(Vector3::One());
}

Vector3 LayoutRect::LocalScale() const {
    return Owner().transform.localScale;
}
void LayoutRect::SetLocalScale(Vector3 scale) {
    Owner().transform.localScale = scale;
}

Rect LayoutRect::ScreenRect() const {
    const auto r = UiLayout::ScreenRect(Owner());
    return r ? *r : Rect{};
}

}  // namespace fp
