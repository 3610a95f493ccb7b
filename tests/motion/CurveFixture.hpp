// A World with one host object on which curves run, and a record of every
// callback with the frame it came in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/World.hpp"
#include "motion/DynamicsBaseAnimation.hpp"

namespace fp::test {

// Runs a hook once in its next after-update step: curves started there
// begin inside a frame, as the camera pan starts its glide.
class CurveHost : public Component {
public:
    std::function<void()> onAfterUpdate;

protected:
    void OnAfterUpdate() override {
        if (auto hook = std::exchange(onAfterUpdate, {})) hook();
    }
};

struct CurveCall {
    float t = 0;
    bool interrupted = false;
    bool completed = false;
    uint64_t frame = 0;  // frames since the curve started; the starting frame is 1
    int32_t count = 0;   // the curve's repetition index at the call
};

class CurveTest : public testing::Test {
protected:
    World world;
    SceneObject& hostObject = world.CreateObject("Host");
    CurveHost& host = hostObject.AddComponent<CurveHost>();
    std::vector<CurveCall> calls;
    RoutineToken token;
    uint64_t startFrame = 0;

    DynamicsCompletionCallback Record(const DynamicsBaseAnimation& curve) {
        return [this, &curve](float t, bool interrupted, bool completed) {
            calls.push_back({t, interrupted, completed, world.FrameCount() - startFrame + 1, curve.count});
        };
    }

    // Starts the curve from the host during a frame of dt seconds.
    void AnimateInFrame(DynamicsBaseAnimation& curve, float dt) {
        host.onAfterUpdate = [this, &curve] {
            startFrame = world.FrameCount();
            token = curve.Animate(host, Record(curve));
        };
        world.Step(dt);
    }

    bool Running() const { return host.IsRunning(token); }

    // Steps frames of dt until the curve's routine has ended (or `limit`).
    void RunToEnd(float dt, int limit = 10000) {
        for (int i = 0; i < limit && Running(); ++i) world.Step(dt);
    }

    std::vector<float> Values() const {
        std::vector<float> out;
        for (const CurveCall& c : calls) out.push_back(c.t);
        return out;
    }
};

}  // namespace fp::test
