#include "engine/core/World.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"

namespace fp {

namespace {
World* gCurrent = nullptr;
}

World::World() : previous_(gCurrent) { gCurrent = this; }

World::~World() {
    // Everything goes, kept objects too, with the usual OnDestroy calls.
    // Services are told once and then left out of the teardown.
    std::vector<FrameService*> services;
    services.swap(services_);
    for (FrameService* s : services) s->OnWorldEnding(*this);
    for (const auto& o : objects_) {
        if (!o->Parent()) MarkDestroyed(*o);
    }
    RemoveDestroyed();
    gCurrent = previous_;
}

World* World::Current() { return gCurrent; }

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& o = *owned;
    o.handle_ = HandleTable::Acquire(&o, HandleTable::Kind::Object);
    objects_.push_back(std::move(owned));
    if (parent) o.SetParent(parent);
    return o;
}

void World::RegisterComponent(Component& c) {
    c.handle_ = HandleTable::Acquire(&c, HandleTable::Kind::Component);
    components_.push_back(&c);
    pendingStart_.push_back(&c);
}

void World::RunCreate(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
    RefreshEnabled(c, false);
}

void World::RefreshEnabled(Component& c, bool deactivatedObject) {
    if (!c.created_ || c.destroyed_) return;
    const bool effective = c.IsEffective();
    if (effective && !c.enableNotified_) {
        c.enableNotified_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!effective && c.enableNotified_) {
        c.enableNotified_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
        // An object going inactive ends its routines; disabling only the
        // component leaves them running.
        if (deactivatedObject) scheduler_.StopAll(c);
    }
}

void World::RefreshEnabled(SceneObject& root, bool deactivatedObject) {
    // Index walk: a callback may add components or children.
    for (size_t i = 0; i < root.components_.size(); ++i) {
        RefreshEnabled(*root.components_[i], deactivatedObject);
    }
    for (size_t i = 0; i < root.children_.size(); ++i) {
        RefreshEnabled(*root.children_[i], deactivatedObject);
    }
}

void World::MarkDestroyed(SceneObject& o) {
    if (o.destroying_) return;
    o.destroying_ = true;
    destroyQueue_.push_back(&o);
    for (SceneObject* child : o.children_) MarkDestroyed(*child);
}

void World::Step(float frameTime) {
    World* saved = gCurrent;
    gCurrent = this;
    inFrame_ = true;
    ++frame_;
    frameTime_ = frameTime;
    gameTime_ += frameTime;

    for (size_t i = 0; i < services_.size(); ++i) services_[i]->BeforeUpdate(*this);
    RunStarts();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->AfterStarts(*this);
    RunUpdates(false);
    scheduler_.Advance(frameTime_, frame_);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Advance(*this, frameTime_);
    RunUpdates(true);
    RemoveDestroyed();

    inFrame_ = false;
    gCurrent = saved;
}

void World::StepRealTime() {
    const auto now = std::chrono::steady_clock::now();
    float dt = 0;
    if (lastRealFrame_ != std::chrono::steady_clock::time_point{}) {
        dt = std::chrono::duration<float>(now - lastRealFrame_).count();
    }
    lastRealFrame_ = now;
    Step(std::clamp(dt, 0.0f, maxFrameTime));
}

void World::RunStarts() {
    std::vector<Component*> pending;
    pending.swap(pendingStart_);
    for (Component* c : pending) {
        if (c->destroyed_ || c->started_) continue;
        if (!c->IsEffective()) {
            if (!c->Owner().IsDestroying()) pendingStart_.push_back(c); // starts once effective
            continue;
        }
        c->started_ = true;
        Guard(*c, "OnStart", [&] { c->OnStart(); });
    }
}

void World::RunUpdates(bool after) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->started_ || c->destroyed_ || !c->IsEffective()) continue;
        if (after) {
            Guard(*c, "OnAfterUpdate", [&] { c->OnAfterUpdate(); });
        } else {
            Guard(*c, "OnUpdate", [&] { c->OnUpdate(); });
        }
    }
}

void World::RemoveDestroyed() {
    bool removedAny = false;
    // OnDestroy may destroy further objects: keep going until none is left.
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(destroyQueue_);
        for (SceneObject* o : batch) {
            for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnObjectRemoved(*o);
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.destroyed_) continue;
                if (c.enableNotified_) {
                    c.enableNotified_ = false;
                    Guard(c, "OnDisable", [&] { c.OnDisable(); });
                }
                if (c.created_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
                c.destroyed_ = true;
                scheduler_.RemoveOwner(c);
            }
        }
        for (SceneObject* o : batch) Remove(*o);
        removedAny = true;
    }
    if (!removedAny) return;
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroying_; });
}

void World::Remove(SceneObject& o) {
    for (auto& c : o.components_) {
        HandleTable::Release(c->handle_);
        c->handle_ = {};
    }
    HandleTable::Release(o.handle_);
    o.handle_ = {};
    if (o.parent_ && !o.parent_->destroying_) std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
}

std::vector<SceneObject*> World::Objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (!o->Parent()) out.push_back(o.get());
    }
    return out;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (!o->IsDestroying() && o->tag == tag) out.push_back(o.get());
    }
    return out;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (!o->IsDestroying() && o->tag == tag) return o.get();
    }
    return nullptr;
}

SceneObject* World::Find(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects_) {
            if (!o->IsDestroying() && o->name == nameOrPath) return o.get();
        }
        return nullptr;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->Parent() || o->IsDestroying() || o->name != rootName) continue;
        if (SceneObject* found = o->FindChild(nameOrPath.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::UnloadScene() {
    for (const auto& o : objects_) {
        if (!o->Parent() && !o->keepAcrossScenes) MarkDestroyed(*o);
    }
    if (!inFrame_) RemoveDestroyed();
}

void World::AddService(FrameService& service) {
    if (std::find(services_.begin(), services_.end(), &service) == services_.end()) {
        services_.push_back(&service);
    }
}

void World::RemoveService(FrameService& service) { std::erase(services_, &service); }

float Time::FrameTime() { return gCurrent ? gCurrent->FrameTime() : 0.0f; }
float Time::GameTime() { return gCurrent ? static_cast<float>(gCurrent->GameTime()) : 0.0f; }
double Time::GameTimeExact() { return gCurrent ? gCurrent->GameTime() : 0.0; }
uint64_t Time::FrameCount() { return gCurrent ? gCurrent->FrameCount() : 0; }

} // namespace fp
