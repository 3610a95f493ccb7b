/*
 * Builds the frame's paint list in two passes over the World. Pictures and meshes are gathered
 * with their sort keys, sorted, and stripped of the keys again; without a main camera this pass
 * adds nothing. Interface images and labels are then appended in the order the layout walk visits
 * them, so they land on top. Button looks are worked out once before that walk and found again by
 * climbing from an object through its parents.
 */
#include "engine/services/DrawList.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiLayout.hpp"

namespace fp {

namespace {

// A button whose look is not the plain one, with its screen centre.
struct Styled {
    const SceneObject* owner;
    Button::Look look;
    Vector2 center;
};

std::vector<Styled> StyledButtons(const World& world) {
    std::vector<Button*> held;
    // Without services nothing counts as held, but a button whose look differs for another reason
    // is still listed.
    if (auto* services = EngineServices::Of(world)) held = services->GetInput().HeldButtons();
    std::vector<Styled> out;
    for (Button* b : world.FindComponents<Button>()) {
        if (!b->IsEffective()) continue;
        const bool isHeld = std::find(held.begin(), held.end(), b) != held.end();
        const Button::Look look = b->LookNow(isHeld);
        if (look == Button::Look{}) continue;
        const auto rect = UiLayout::ScreenRect(b->Owner());
        out.push_back({&b->Owner(), look, rect ? rect->Center() : Vector2{}});
    }
    return out;
}

// The look of the nearest styled button on or above the object, if any.
const Styled* StyleOf(const SceneObject& o, const std::vector<Styled>& styled) {
    if (styled.empty()) return nullptr;
    // Climbing from the object itself makes the nearest button win when one lies inside another.
    for (const SceneObject* at = &o; at; at = at->Parent()) {
        for (const Styled& s : styled) {
            if (s.owner == at) return &s;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<DrawItem> DrawList::Collect(const World& world) {
    std::vector<DrawItem> items;
    if (const Camera* camera = Camera::Main(world)) {
        struct Scene {
            DrawItem item;
            int order;
            float z;
        };
        std::vector<Scene> scene;
        const Affine2 view = camera->WorldToScreenMap();
        for (const auto& c : world.FindComponents<Component>()) {
            if (!c->IsEffective()) continue;
            if (auto* p = dynamic_cast<PictureRenderer*>(c); p && p->picture) {
                scene.push_back({{DrawItem::Kind::Picture, p, view, p->WorldRect()},
                                 p->order,
                                 p->Owner().WorldPosition().z});
            } else if (auto* m = dynamic_cast<MeshDisplay*>(c); m && m->mesh) {
                scene.push_back(
                    {{DrawItem::Kind::Mesh, m, view, {}}, m->order, m->Owner().WorldPosition().z});
            }
        }
        // Order 0 at z 5 comes before order 0 at z 2, and both before order 1 at z 9. The stable
        // sort keeps equal items in the order they were found, so that ties are not shuffled.
        std::stable_sort(scene.begin(), scene.end(), [](const Scene& a, const Scene& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.z > b.z;
        });
        for (const Scene& s : scene) items.push_back(s.item);
    }
    const std::vector<Styled> styled = StyledButtons(world);
    UiLayout::WalkInDrawOrder(world, [&](SceneObject& o, UiRoot&) {
        // Worked out at the object's first drawable component and shared by its others, since it
        // depends on the object alone.
        std::optional<Affine2> map;
        for (const auto& c : o.Components()) {
            if (!c->IsEffective()) continue;
            DrawItem::Kind kind;
            if (dynamic_cast<Image*>(c.get()))
                kind = DrawItem::Kind::Image;
            else if (dynamic_cast<Label*>(c.get()))
                kind = DrawItem::Kind::Label;
            else
                continue;
            const Styled* style = nullptr;
            if (!map) {
                map = UiLayout::ToScreen(o);
                if (!map) return;  // a world root with no camera
                // A shrink about the button's centre c: p ↦ c + s (p − c).
                if ((style = StyleOf(o, styled))) {
                    // With centre 100 and scale 0.9 the offset is 10, so 150 goes to 10 + 135 =
                    // 145 while 100 stays put.
                    const float s = style->look.scale;
                    map = Affine2{style->center * (1 - s), {s, s}}.Then(*map);
                }
            } else {
                // The kept map already has the shrink; only shade and alpha are still needed.
                style = StyleOf(o, styled);
            }
            DrawItem item{kind, c.get(), *map, UiLayout::LocalRect(o)};
            if (style) {
                item.shade = style->look.shade;
                item.alpha = style->look.alpha;
            }
            items.push_back(item);
        }
    });
    return items;
}

}  // namespace fp
