// A node of the scene tree: a name, a tag, an active flag, a transform and
// its components. Objects are created through the World (or a template) and
// removed by Destroy, which takes effect at the end of the frame for the
// object and all its children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"

namespace fp {

class World;

// Position in world units relative to the parent, scale as a factor.
// World position = parent's world position + parent's world scale × local.
struct Transform {
    Vector3 localPosition{};      // world units, in the parent's frame
    Vector3 localScale{1, 1, 1};  // factor
};

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    World& GetWorld() const { return *world_; }
    Handle GetHandle() const { return handle_; }

    std::string name;
    std::string tag;
    Transform transform;
    // A root object so marked stays when the scene is unloaded.
    bool keepAcrossScenes = false;

    // Active flag. Inactive (itself or any parent): not updated, not drawn,
    // takes no taps; its components get OnDisable.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Marks this object and its children; they are removed at frame end.
    void Destroy();
    bool IsDestroying() const { return destroying_; }

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    // Keeps the local transform. nullptr makes it a root. Refuses a cycle.
    void SetParent(SceneObject* parent);
    // Child by name, or a path of names "Canvas/Bar" below this object.
    SceneObject* FindChild(std::string_view path) const;
    // Path of names from the root, "Canvas/Home/FeedButton".
    std::string Path() const;

    // A root's answers inline: the frame walk asks these of every insect.
    Vector3 WorldPosition() const { return parent_ ? ParentedWorldPosition() : transform.localPosition; }
    void SetWorldPosition(Vector3 p) {
        if (parent_)
            SetParentedWorldPosition(p);
        else
            transform.localPosition = p;
    }
    Vector3 WorldScale() const { return parent_ ? ParentedWorldScale() : transform.localScale; }

    // Adds a component and runs its OnCreate (and OnEnable when effective)
    // before returning.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), true);
        return ref;
    }
    // By registered type name; nullptr for an unknown name.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // This object first, then its children depth first. Includes inactive ones.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_) {
            if (T* t = child->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (SceneObject* child : children_) child->GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Internal to the engine: attach without running OnCreate (templates run
    // it once the whole tree is set).
    Component& Attach(std::unique_ptr<Component> component, bool runCreate);

private:
    friend class World;
    SceneObject(World& world, std::string name);
    Vector3 ParentedWorldPosition() const;
    void SetParentedWorldPosition(Vector3 p);
    Vector3 ParentedWorldScale() const;
    // Sets activeInHierarchy_ of this object and those below it from their
    // flags and parents; called on every change of either.
    void RefreshActiveInHierarchy();

    World* world_;
    Handle handle_{};
    bool active_ = true;
    // Own flag and every parent's, kept as they change: read by every
    // component of the frame walk, which would otherwise climb the parents.
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace fp
