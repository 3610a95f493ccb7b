// The layout rectangle of a user-interface object, computed from its
// parent's rectangle as anchored layouts do:
//   anchor box  = parent rect min + [anchorMin, anchorMax] ⊙ parent size
//   size        = anchor box size + sizeDelta
//   the pivot (0..1 of the own rectangle) sits at
//                 lerp(anchor box min, anchor box max, pivot) + anchoredPosition
// Units are interface units of the user-interface root (UiRoot) above it.
// Anchors (0,0)-(1,1) with sizeDelta (0,0) fill the parent whatever was
// set before.
//
// Scale is the object's own transform.localScale (x, y used), so a scale
// tween on the object and the layout agree; the transform's localPosition is
// not used for an object with a LayoutRect (anchoredPosition places it).
//
// A parent without a LayoutRect passes its parent's rectangle through; a
// LayoutRect with no user-interface root above it lays out against an
// empty parent rectangle at its origin.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace fp {

class LayoutRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};    // 0..1 of the own rectangle
    Vector2 sizeDelta{100, 100};  // interface units added to the anchor box size
    Vector2 anchoredPosition{};   // interface units from the anchor reference point

    void Fields(FieldBinder& f) override;

    // The rectangle in the object's own space (origin at the pivot).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // Sets sizeDelta so that the rectangle gets this size with the anchors
    // it has.
    void SetSize(Vector2 size);
    void SetWidth(float width) { SetSize({width, Size().y}); }
    // Anchors (0,0)-(1,1), pivot centred, sizeDelta and anchoredPosition 0,
    // scale 1: covers the parent exactly.
    void Stretch();

    Vector3 LocalScale() const;
    void SetLocalScale(Vector3 scale);

    // The rectangle in screen pixels, or an empty rectangle when the object
    // is not under a user-interface root.
    Rect ScreenRect() const;
};

}  // namespace fp
