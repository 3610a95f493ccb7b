/*
 * Computes where interface objects lie, in what order they are drawn and which one a tap hits.
 * LocalRect and LocalToParent derive an object's rectangle and placement from its parent's,
 * recursing up to the outermost UiRoot; ToScreen chains those placements into a map to pixels, and
 * ScreenRect applies it to the local rectangle. Layout is worked out anew on each call, so changed
 * fields count at once. HitTest uses the same walk as drawing, so what lies on top also gets the
 * tap.
 */
#include "engine/ui/UiLayout.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/UiRoot.hpp"

namespace fp {

namespace {

// True only for an object whose UiRoot has no other above it; a nested one is laid out like any
// other object. `root` is also set for a nested root, so use it only when the result is true.
bool IsTopRoot(const SceneObject& o, const UiRoot*& root) {
    root = o.GetComponent<UiRoot>();
    if (!root) return false;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
        if (p->GetComponent<UiRoot>()) return false;
    }
    return true;
}

// Places the origin at the pivot: size 200 by 100 with pivot (0.5, 0) gives x -100, y 0.
Rect PivotRect(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RootRect(const SceneObject& o, const UiRoot& root) {
    if (!root.worldSpace) {
        // An overlay root spans the screen in interface units: 1920 by 1080 pixels at scale 2 is
        // 960 by 540, centred on the origin.
        const Vector2 size = Screen::Size() / root.Scale();
        return PivotRect(size, {0.5f, 0.5f});
    }
    const auto* rt = o.GetComponent<LayoutRect>();
    // A world-space root has no parent rectangle to anchor to, so sizeDelta alone is its size.
    return rt ? PivotRect(rt->sizeDelta, rt->pivot) : Rect{};
}

}  // namespace

UiRoot* UiLayout::RootOf(const SceneObject& object) {
    UiRoot* top = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        // No stop at the first root found: the last one met on the way up is the outermost.
        if (auto* r = o->GetComponent<UiRoot>()) top = r;
    }
    return top;
}

Rect UiLayout::LocalRect(const SceneObject& object) {
    const UiRoot* root = nullptr;
    if (IsTopRoot(object, root)) return RootRect(object, *root);
    const SceneObject* parent = object.Parent();
    const auto* rt = object.GetComponent<LayoutRect>();
    if (!rt) return parent ? LocalRect(*parent) : Rect{};
    const Rect p = parent ? LocalRect(*parent) : Rect{};
    // Anchors 0.25 to 0.75 in a parent 200 wide give a box of 100; a sizeDelta of -20 then makes
    // the width 80.
    const Vector2 anchorBox{(rt->anchorMax.x - rt->anchorMin.x) * p.width,
                            (rt->anchorMax.y - rt->anchorMin.y) * p.height};
    return PivotRect(anchorBox + rt->sizeDelta, rt->pivot);
}

Affine2 UiLayout::LocalToParent(const SceneObject& object) {
    const Vector3 s = object.transform.localScale;
    const auto* rt = object.GetComponent<LayoutRect>();
    const SceneObject* parent = object.Parent();
    // Without a LayoutRect the object shares its parent's origin, which matches LocalRect passing
    // the parent's rectangle through.
    if (!rt || !parent) return {{0, 0}, {s.x, s.y}};
    const Rect p = LocalRect(*parent);
    const Vector2 lo{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
    const Vector2 hi{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
    // For a parent from -100 to 100, anchors 0.25 and 0.75 give lo -50 and hi 50; pivot 0.5 puts
    // the reference at 0, and anchoredPosition shifts it from there.
    const Vector2 reference{lo.x + rt->pivot.x * (hi.x - lo.x), lo.y + rt->pivot.y * (hi.y - lo.y)};
    return {reference + rt->anchoredPosition, {s.x, s.y}};
}

// Gives nullopt when no root lies above the object, or when a world-space root has no main camera
// to be seen through.
std::optional<Affine2> UiLayout::ToScreen(const SceneObject& object) {
    const UiRoot* root = nullptr;
    if (IsTopRoot(object, root)) {
        if (!root->worldSpace) {
            const float scale = root->Scale();
            // The root's own space has its origin in the middle of the screen, as RootRect
            // assumes; the two must change together.
            return Affine2{Screen::Size() / 2, {scale, scale}};
        }
        const Camera* camera = Camera::Main(object.GetWorld());
        if (!camera) return std::nullopt;
        const Vector3 p = object.WorldPosition();
        const Vector3 s = object.WorldScale();
        return camera->WorldToScreenMap().Then(Affine2{p.XY(), s.XY()});
    }
    const SceneObject* parent = object.Parent();
    if (!parent) return std::nullopt;
    const auto above = ToScreen(*parent);
    if (!above) return std::nullopt;
    return above->Then(LocalToParent(object));
}

std::optional<Rect> UiLayout::ScreenRect(const SceneObject& object) {
    const auto map = ToScreen(object);
    if (!map) return std::nullopt;
    return map->Map(LocalRect(object));
}

std::vector<UiRoot*> UiLayout::RootsInDrawOrder(const World& world) {
    std::vector<UiRoot*> roots;
    for (UiRoot* r : world.FindComponents<UiRoot>()) {
        const UiRoot* top = nullptr;
        // Comparing with `top` lists an object once even if it carries several UiRoot components.
        if (r->IsEffective() && IsTopRoot(r->Owner(), top) && top == r) roots.push_back(r);
    }
    // A stable sort keeps roots of equal sortingOrder in the order they were found. The order
    // counts only within a group: a world root with 10 is still drawn before an overlay with -5.
    std::stable_sort(roots.begin(), roots.end(), [](const UiRoot* a, const UiRoot* b) {
        if (a->worldSpace != b->worldSpace) return a->worldSpace;  // world roots below overlays
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

namespace {
void Walk(SceneObject& o, UiRoot& root, const std::function<void(SceneObject&, UiRoot&)>& visit) {
    // Skipping here leaves out the whole subtree. A visit comes before the children, so children
    // are drawn over their parent and later siblings over earlier ones.
    if (!o.ActiveSelf() || o.IsDestroying()) return;
    visit(o, root);
    // Index walk over a copy: a visitor must not reshape the tree, but a
    // copy keeps the walk sound if it does.
    const std::vector<SceneObject*> children = o.Children();
    for (SceneObject* c : children) Walk(*c, root, visit);
}
}  // namespace

void UiLayout::WalkInDrawOrder(const World& world, const std::function<void(SceneObject&, UiRoot&)>& visit) {
    for (UiRoot* root : RootsInDrawOrder(world)) Walk(root->Owner(), *root, visit);
}

SceneObject* UiLayout::HitTest(const World& world, Vector2 screenPixels) {
    SceneObject* hit = nullptr;
    // Later in drawing order is on top: the last target found wins.
    WalkInDrawOrder(world, [&](SceneObject& o, UiRoot& root) {
        if (!root.takesTaps) return;
        bool target = false;
        for (const auto& c : o.Components()) {
            if (!c->IsEffective()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) target = true;
            // A button is a target even without a graphic, and `interactable` is not asked, so a
            // button that cannot be used still takes the hit.
            if (dynamic_cast<Button*>(c.get())) target = true;
        }
        if (!target) return;
        const auto r = ScreenRect(o);
        // Only the object's own rectangle is tested, so a child reaching outside its parent can be
        // hit there.
        if (r && r->Contains(screenPixels)) hit = &o;
    });
    return hit;
}

}  // namespace fp
