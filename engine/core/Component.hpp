// The base of every behaviour attached to a scene object.
//
// Lifecycle, driven by the World's frame loop:
//   OnCreate      when the component is added (for a template: after every
//                 field and link of the whole tree is set), before the call
//                 that created it returns;
//   OnEnable      right after OnCreate, and whenever the component becomes
//                 effective again (object active in hierarchy and enabled);
//   OnStart       once, at the start of the first frame after creation in
//                 which the component is effective, before that frame's OnUpdate;
//   OnUpdate      every frame while effective;
//   OnAfterUpdate every frame, after routines and tweens;
//   OnDisable     when it stops being effective (also before OnDestroy);
//   OnDestroy     when its object is removed at the end of the frame.
// A failure thrown from any of these is caught by the loop and logged at
// error level with the component's type name; the frame goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"

namespace fp {

class SceneObject;
class World;
class FieldBinder;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& Owner() const { return *owner_; }
    World& GetWorld() const;
    Handle GetHandle() const { return handle_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, object active in hierarchy and not being destroyed.
    bool IsEffective() const;
    bool Started() const { return started_; }

    // The name the registry knows this type by ("PetController"), used in logs.
    std::string TypeName() const;

    // Fields a template may set, listed once. Default: none.
    virtual void Fields(FieldBinder&) {}

    // Routines bound to this component: stopped when it is destroyed or its
    // object goes inactive. Starting runs the routine at once up to its first
    // wait; on an inactive or departing object it is refused (and logged).
    RoutineToken StartRoutine(Routine routine);
    void StopRoutine(RoutineToken token);
    void StopAllRoutines();
    bool IsRunning(RoutineToken token) const;

    // Delayed calls by name: fires once, in the first frame in which at least
    // `seconds` of frame time have passed since this call.
    void Invoke(std::string name, float seconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Called by the input layer when the owner's 2D box takes a tap.
    virtual void OnTap() {}

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The base versions do nothing and tell the World that this component
    // needs no such call, so its frame walk skips it from then on: an
    // override does its own work and does not call them.
    virtual void OnUpdate();
    virtual void OnAfterUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_ = nullptr;
    Handle handle_{};
    bool enabled_ = true;
    bool enableNotified_ = false;  // OnEnable sent without its OnDisable yet
    bool created_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool noUpdate_ = false;  // OnUpdate is the base one
    bool noAfterUpdate_ = false;
};

}  // namespace fp
