// Weak link to a scene object or a component. Reads as unset (nullptr)
// once its target has been removed, so "a link that is not set is skipped"
// holds without dangling pointers.
//
//   Ref<Slider> progressBar;
//   if (auto* bar = progressBar.Get()) bar->value = 0.5f;
#pragma once

#include <type_traits>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"

namespace fp {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    Ref(T& target) { Set(&target); }

    void Set(T* target) {
        if (!target) {
            handle_ = {};
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            handle_ = target->GetHandle();
        } else if constexpr (std::is_base_of_v<Component, T>) {
            handle_ = static_cast<Component*>(target)->GetHandle();
        } else {
            // An interface a component implements.
            auto* c = dynamic_cast<Component*>(target);
            handle_ = c ? c->GetHandle() : Handle{};
        }
    }
    void Reset() { handle_ = {}; }

    T* Get() const {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return static_cast<SceneObject*>(HandleTable::Resolve(handle_, HandleTable::Kind::Object));
        } else {
            auto* c = static_cast<Component*>(HandleTable::Resolve(handle_, HandleTable::Kind::Component));
            if (!c) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>) {
                return static_cast<T*>(c);
            } else {
                return dynamic_cast<T*>(c);
            }
        }
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle GetHandle() const { return handle_; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }

private:
    Handle handle_{};
};

}  // namespace fp
