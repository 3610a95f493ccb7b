/*
 * Passes a component's requests on to its World and the scheduler there, handing itself over so
 * that routines and delayed calls are tied to it. Nearly everything here reaches the World through
 * owner_, so it works only after the component is attached. IsEffective also answers before that,
 * with false.
 */
#include "engine/core/Component.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

Component::~Component() = default;

void Component::OnUpdate() {
    noUpdate_ = true;
}

void Component::OnAfterUpdate() {
    noAfterUpdate_ = true;
}

World& Component::GetWorld() const {
    return owner_->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // enabled_ already holds the new value here, so IsEffective gives the new answer during the
    // refresh.
    GetWorld().RefreshEnabled(*this, false);
}

bool Component::IsEffective() const {
    return enabled_ && !destroyed_ && owner_ && !owner_->IsDestroying() && owner_->ActiveInHierarchy();
}

std::string Component::TypeName() const {
    return ComponentRegistry::NameOf(*this);
}

// Refusal gives back a default token, silently for a departing component and with an error for an
// inactive object. enabled_ is not consulted, so a disabled component on an active object can
// still start one.
RoutineToken Component::StartRoutine(Routine routine) {
    if (destroyed_ || owner_->IsDestroying()) return {};  // dropped with its frame
    if (!owner_->ActiveInHierarchy()) {
        // An inactive object runs nothing; its routines would end with the
        // next deactivation anyway.
        Log::Error("{} cannot start a routine: its object {} is inactive", TypeName(), owner_->name);
        return {};
    }
    World& w = GetWorld();
    return w.GetScheduler().Start(*this, std::move(routine), w.FrameCount());
}

void Component::StopRoutine(RoutineToken token) {
    GetWorld().GetScheduler().Stop(token);
}

void Component::StopAllRoutines() {
    GetWorld().GetScheduler().StopAll(*this);
}

bool Component::IsRunning(RoutineToken token) const {
    return GetWorld().GetScheduler().IsRunning(token);
}

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
    World& w = GetWorld();
    w.GetScheduler().Invoke(*this, std::move(name), seconds, std::move(call), w.FrameCount());
}

void Component::CancelInvoke(std::string_view name) {
    GetWorld().GetScheduler().CancelInvoke(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return GetWorld().GetScheduler().IsInvoking(*this, name);
}

}  // namespace fp
