#include "engine/services/DrawList.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiLayout.hpp"

namespace fp {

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
        std::stable_sort(scene.begin(), scene.end(), [](const Scene& a, const Scene& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.z > b.z;
        });
        for (const Scene& s : scene) items.push_back(s.item);
    }
    UiLayout::WalkInDrawOrder(world, [&](SceneObject& o, UiRoot&) {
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
            if (!map) map = UiLayout::ToScreen(o);
            if (!map) return;  // a world root with no camera
            items.push_back({kind, c.get(), *map, UiLayout::LocalRect(o)});
        }
    });
    return items;
}

}  // namespace fp
