// One-of-a-kind components: the first to be created becomes Instance; a
// second one destroys its own object at creation. Instance is cleared when
// its component is destroyed, so it never points at a removed object.
//
//   void OnCreate() override { Log::Info("X Awake"); if (!ClaimInstance()) return; ... }
//   void OnDestroy() override { ReleaseInstance(); }
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"

namespace fp {

template <class T>
class Singleton {
public:
    static T* Instance() { return instance_; }

protected:
    // True when this became Instance (or already was); otherwise the owner is
    // marked for destruction and false is returned.
    bool ClaimInstance() {
        T* self = static_cast<T*>(this);
        if (instance_ && instance_ != self) {
            self->Owner().Destroy();
            return false;
        }
        instance_ = self;
        return true;
    }
    void ReleaseInstance() {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace fp
