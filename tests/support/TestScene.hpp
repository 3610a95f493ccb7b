// A headless scene for the engine-service tests: a World with its services,
// a 1080 x 1920 screen, a main camera at (0, 0, -10) showing 10 world units
// of height, and a helper for overlay roots and their rectangles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/UiRoot.hpp"
#include "engine/ui/UiScaler.hpp"

namespace fp::test {

class TestScene : public testing::Test {
protected:
    TestScene() {
        Screen::Reset();
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.tag = Camera::kMainTag;
        cam.transform.localPosition = {0, 0, -10};
        camera = &cam.AddComponent<Camera>();
    }
    ~TestScene() override { Screen::Reset(); }

    // An overlay root at one interface unit per pixel (scale 1).
    UiRoot& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        SceneObject& o = world.CreateObject(name);
        o.tag = UiRoot::kTag;
        auto& root = o.AddComponent<UiRoot>();
        root.sortingOrder = sortingOrder;
        return root;
    }
    // A child rectangle of `size` centred at `position` from the parent's centre.
    LayoutRect& MakeRect(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position = {}) {
        SceneObject& o = world.CreateObject(name, &parent);
        auto& rt = o.AddComponent<LayoutRect>();
        rt.sizeDelta = size;
        rt.anchoredPosition = position;
        return rt;
    }
    void Frame(float dt = 1 / 60.0f) { world.Step(dt); }

    World world;
    EngineServices services{world};
    Camera* camera = nullptr;
};

}  // namespace fp::test
