/*
 * Keeps the tree links, the cached activity flag and the transform arithmetic of one node. A
 * change of flag or parent updates the links and caches here first and then tells the World. World
 * positions and scales are not stored but worked out through the parents at each request.
 */
#include "engine/core/SceneObject.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/World.hpp"

namespace fp {

SceneObject::SceneObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

SceneObject::~SceneObject() = default;

void SceneObject::RefreshActiveInHierarchy() {
    // Trusts the parent's cached flag, so a parent must be refreshed before its children; that is
    // why the flag is stored before the loop below.
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // nor can any below it change
    activeInHierarchy_ = now;
    for (SceneObject* child : children_) {
        if (child->parent_ == this) child->RefreshActiveInHierarchy();
    }
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    RefreshActiveInHierarchy();
    world_->RefreshEnabled(*this, !active);
}

void SceneObject::Destroy() {
    world_->MarkDestroyed(*this);
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so an object cannot become its own parent either.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    const bool wasActive = ActiveInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    RefreshActiveInHierarchy();
    if (parent && parent->destroying_) world_->MarkDestroyed(*this);
    if (wasActive != ActiveInHierarchy()) world_->RefreshEnabled(*this, wasActive);
}

// An empty path gives this object. At each step the first child of that name wins, and its
// namesakes are not tried if the rest of the path fails.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const SceneObject* c : at->children_) {
            if (!c->destroying_ && c->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

Vector3 SceneObject::ParentedWorldScale() const {
    Vector3 s = transform.localScale;
    for (const SceneObject* p = parent_; p; p = p->parent_) s = s.Scaled(p->transform.localScale);
    return s;
}

Vector3 SceneObject::ParentedWorldPosition() const {
    // A parent at x 10 with scale 2 puts a child with local x 3 at 10 + 3 * 2 = 16.
    return parent_->WorldPosition() + transform.localPosition.Scaled(parent_->WorldScale());
}

void SceneObject::SetParentedWorldPosition(Vector3 p) {
    const Vector3 s = parent_->WorldScale();
    const Vector3 d = p - parent_->WorldPosition();
    // Undoes that sum: (16 - 10) / 2 = 3. An axis with zero scale cannot be undone and gets 0.
    transform.localPosition = {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, bool runCreate) {
    Component& c = *component;
    c.owner_ = this;
    // c stays valid after the move, since only ownership of the heap object passes.
    components_.push_back(std::move(component));
    world_->RegisterComponent(c);
    if (runCreate) world_->RunCreate(c);
    return c;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    std::unique_ptr<Component> c = ComponentRegistry::Make(typeName);
    if (!c) return nullptr;
    return &Attach(std::move(c), true);
}

}  // namespace fp
