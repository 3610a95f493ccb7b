#include "engine/core/World.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"

namespace fp {

namespace {
// Worlds alive, newest last; the newest is current (one at a time in the
// game; tests may briefly hold two, and free them in any order).
std::vector<World*>& Live() {
    static std::vector<World*> live;
    return live;
}
World* gCurrent = nullptr;

// Teardown rounds: an OnDestroy that keeps making objects cannot hold the
// World up for ever.
constexpr int kTeardownRounds = 16;
}  // namespace

World::World() {
    Live().push_back(this);
    gCurrent = this;
}

World::~World() {
    // Everything goes, kept objects too, with the usual OnDestroy calls.
    // Services are told once and then left out of the teardown.
    std::vector<FrameService*> services;
    services.swap(services_);
    for (FrameService* s : services) s->OnWorldEnding(*this);
    // Objects made by an OnDestroy during teardown go in the next round.
    for (int round = 0; round < kTeardownRounds && !objects_.empty(); ++round) {
        for (const auto& o : objects_) {
            if (!o->Parent()) MarkDestroyed(*o);
        }
        RemoveDestroyed();
    }
    if (!objects_.empty()) {
        Log::Error("World teardown: {} object(s) still being made after {} rounds; removed without OnDestroy",
                   objects_.size(), kTeardownRounds);
        for (const auto& o : objects_) Remove(*o);  // their links read unset all the same
    }
    std::erase(Live(), this);
    if (gCurrent == this) gCurrent = Live().empty() ? nullptr : Live().back();
}

World* World::Current() {
    return gCurrent;
}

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
    updates_.push_back(&c);
    afterUpdates_.push_back(&c);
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
    // Index walk: a callback may add components.
    for (size_t i = 0; i < root.components_.size(); ++i) {
        RefreshEnabled(*root.components_[i], deactivatedObject);
    }
    // A copy: a callback may move children out (or in); one that has left
    // was refreshed by its move.
    const std::vector<SceneObject*> children = root.children_;
    for (SceneObject* child : children) {
        if (child->parent_ == &root) RefreshEnabled(*child, deactivatedObject);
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
    CompactUpdateLists();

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
            if (!c->Owner().IsDestroying()) pendingStart_.push_back(c);  // starts once effective
            continue;
        }
        c->started_ = true;
        Guard(*c, "OnStart", [&] { c->OnStart(); });
    }
}

void World::RunUpdates(bool after) {
    // Components made during the walk wait for the next frame; those whose
    // call turns out to be the base one leave the list at frame end.
    std::vector<Component*>& list = after ? afterUpdates_ : updates_;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // Components and their objects lie apart on the heap: ask for the
        // ones a few steps ahead while this one runs (the first lines of the
        // component eight ahead, and of the object of the one four ahead,
        // whose pointer has been fetched by now).
        if (i + 8 < count) {
            const char* ahead = reinterpret_cast<const char*>(list[i + 8]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        if (i + 4 < count) {
            const char* object = reinterpret_cast<const char*>(list[i + 4]->owner_);
            __builtin_prefetch(object);
            __builtin_prefetch(object + 64);
        }
        Component* c = list[i];
        // IsEffective, read in place.
        const SceneObject* o = c->owner_;
        if (!c->started_ || c->destroyed_ || !c->enabled_ || !o || o->destroying_ || !o->activeInHierarchy_)
            continue;
        if (after) {
            if (c->noAfterUpdate_) continue;
            Guard(*c, "OnAfterUpdate", [&] { c->OnAfterUpdate(); });
            skipAfterUpdates_ |= c->noAfterUpdate_;
        } else {
            if (c->noUpdate_) continue;
            Guard(*c, "OnUpdate", [&] { c->OnUpdate(); });
            skipUpdates_ |= c->noUpdate_;
        }
    }
}

void World::CompactUpdateLists() {
    if (skipUpdates_) std::erase_if(updates_, [](Component* c) { return c->noUpdate_; });
    if (skipAfterUpdates_) std::erase_if(afterUpdates_, [](Component* c) { return c->noAfterUpdate_; });
    skipUpdates_ = skipAfterUpdates_ = false;
}

void World::RemoveDestroyed() {
    // An OnDestroy that destroys or unloads more only marks: the walk below
    // picks the new marks up. Nothing is freed while a batch is walked.
    if (removing_) return;
    removing_ = true;
    bool removedAny = false;
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(destroyQueue_);
        for (SceneObject* o : batch) {
            for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnObjectRemoved(*o);
        }
        // A component added to a batch object by some OnDestroy is destroyed
        // too, so none outlives its object in the World's lists.
        for (bool again = true; again;) {
            again = false;
            for (SceneObject* o : batch) {
                for (size_t i = 0; i < o->components_.size(); ++i) {
                    Component& c = *o->components_[i];
                    if (c.destroyed_) continue;
                    again = true;  // look once more for what its callbacks added
                    if (c.enableNotified_) {
                        c.enableNotified_ = false;
                        Guard(c, "OnDisable", [&] { c.OnDisable(); });
                    }
                    if (c.created_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
                    c.destroyed_ = true;
                    scheduler_.RemoveOwner(c);
                }
            }
        }
        for (SceneObject* o : batch) Remove(*o);
        removedAny = true;
    }
    removing_ = false;
    if (!removedAny) return;
    std::erase_if(updates_, [](Component* c) { return c->destroyed_; });
    std::erase_if(afterUpdates_, [](Component* c) { return c->destroyed_; });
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
    o.RefreshActiveInHierarchy();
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

void World::RemoveService(FrameService& service) {
    std::erase(services_, &service);
}

float Time::FrameTime() {
    return gCurrent ? gCurrent->FrameTime() : 0.0f;
}
float Time::GameTime() {
    return gCurrent ? static_cast<float>(gCurrent->GameTime()) : 0.0f;
}
double Time::GameTimeExact() {
    return gCurrent ? gCurrent->GameTime() : 0.0;
}
uint64_t Time::FrameCount() {
    return gCurrent ? gCurrent->FrameCount() : 0;
}

}  // namespace fp
