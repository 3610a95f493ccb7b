// The scene and its frame loop.
//
// One frame (Step):
//   1. time advances by the frame time;
//   2. frame services' BeforeUpdate;
//   3. OnStart of components created before this frame and not yet started,
//      then frame services' AfterStarts (input: taps are delivered here, so a
//      panel made last frame has started before its buttons take a tap);
//   4. OnUpdate of every effective component, in creation order;
//   5. routines and delayed calls (Scheduler);
//   6. frame services' Advance (tweens);
//   7. OnAfterUpdate of every effective component;
//   8. removal of destroyed objects: OnDisable / OnDestroy on each component.
// Objects created during a frame are not updated in it. Nothing is removed
// from a list while it is being walked. Only one World exists at a time;
// World::Current() names it.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

// A part of the engine that runs once per frame beside the components
// (input, tweens). Registered with the World, which does not own it.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void BeforeUpdate(World&) {}
    virtual void AfterStarts(World&) {}
    virtual void Advance(World&, float /*frameTime*/) {}
    // An object is about to be removed (end of frame).
    virtual void OnObjectRemoved(SceneObject&) {}
    // The World is being destroyed: forget it. Called first thing in its
    // destructor, so a service may outlive its World or go before it.
    virtual void OnWorldEnding(World&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

    // One frame with the given frame time in seconds (fixed-step mode).
    void Step(float frameTime);
    // One frame timed by the real clock; the frame time is capped at
    // maxFrameTime so a stall does not throw objects across the scene.
    void StepRealTime();
    float maxFrameTime = 0.1f;  // seconds

    float FrameTime() const { return frameTime_; }
    double GameTime() const { return gameTime_; }
    uint64_t FrameCount() const { return frame_; }

    // Objects in creation order (roots and children alike), including ones
    // marked for destruction and inactive ones.
    std::vector<SceneObject*> Objects() const;
    std::vector<SceneObject*> Roots() const;
    // Active or not, not being destroyed; in creation order.
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    // "Name" finds the first object so named; "A/B/C" a path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;

    template <class T>
    T* FindComponent() const {
        for (const auto& o : objects_) {
            if (o->IsDestroying()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->IsDestroying()) continue;
            for (const auto& c : o->Components()) {
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        }
        return out;
    }

    // Marks every root not kept across scenes for destruction.
    void UnloadScene();

    Scheduler& GetScheduler() { return scheduler_; }

    void AddService(FrameService& service);
    void RemoveService(FrameService& service);

    // Engine-internal: lifecycle plumbing used by SceneObject and Component.
    void RegisterComponent(Component& c);
    void RunCreate(Component& c);
    void RefreshEnabled(SceneObject& root, bool deactivatedObject);
    void RefreshEnabled(Component& c, bool deactivatedObject);
    void MarkDestroyed(SceneObject& o);
    // Runs a callback of a component, catching and logging a failure.
    template <class F>
    void Guard(Component& c, const char* what, F&& f);

private:
    void RunStarts();
    void RunUpdates(bool after);
    void RemoveDestroyed();
    void Remove(SceneObject& o);
    void CompactUpdateLists();

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // The components walked for OnUpdate and OnAfterUpdate: creation order,
    // less those whose call is the base one (learnt on their first call);
    // compacted at frame end.
    std::vector<Component*> updates_;
    std::vector<Component*> afterUpdates_;
    bool skipUpdates_ = false;  // some component of updates_ is to leave it
    bool skipAfterUpdates_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<FrameService*> services_;
    Scheduler scheduler_;
    float frameTime_ = 0;
    double gameTime_ = 0;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool removing_ = false;
    std::chrono::steady_clock::time_point lastRealFrame_{};
};

template <class F>
void World::Guard(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("{} {} failed: {}", c.TypeName(), what, e.what());
    } catch (...) {
        Log::Error("{} {} failed: unknown failure", c.TypeName(), what);
    }
}

}  // namespace fp
