// Where user-interface objects are: every object below a user-interface
// root (UiRoot) has a rectangle in its own space and a map from that space
// to screen pixels. Computed on demand from the tree, headless, nothing
// cached.
//
//   overlay root: its rectangle is the screen in interface units
//                 (screen size / root scale), centred on the screen;
//   world root:   its rectangle is its own LayoutRect's sizeDelta about its
//                 pivot, in the object's space, placed in the world by the
//                 object's transform and on the screen by the main camera;
//   a UiRoot below another root is laid out like any other object.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace fp {

class SceneObject;
class UiRoot;
class World;

class UiLayout {
public:
    // The topmost UiRoot above or on the object (a root below another root
    // does not count), or nullptr.
    static UiRoot* RootOf(const SceneObject& object);
    // The object's rectangle in its own space.
    static Rect LocalRect(const SceneObject& object);
    // Own space → the parent's space (origin and scale).
    static Affine2 LocalToParent(const SceneObject& object);
    // Own space → screen pixels; none when the object is not under a root,
    // or under a world root with no main camera.
    static std::optional<Affine2> ToScreen(const SceneObject& object);
    static std::optional<Rect> ScreenRect(const SceneObject& object);

    // Effective roots (not below another root) in drawing order, bottom
    // first: world roots, then overlay roots, each by sortingOrder, equal
    // orders in creation order.
    static std::vector<UiRoot*> RootsInDrawOrder(const World& world);
    // Every active object of every root's tree, in drawing order (a parent
    // before its children, children in order), bottom first.
    static void WalkInDrawOrder(const World& world, const std::function<void(SceneObject&, UiRoot&)>& visit);
    // The object of the topmost tap target under the screen point: an
    // effective Graphic with raycastTarget, or an effective Button (its
    // rectangle), in a root that takes taps. nullptr when there is none.
    static SceneObject* HitTest(const World& world, Vector2 screenPixels);
};

}  // namespace fp
