// A package of the test's own for whole runs: a small scene with the bus,
// the game manager and the bridge, and an interface root holding one
// button and one panel with a confirm button, over a fresh storage folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/GameRun.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/platform/Clock.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp::test {

// The tests lean on details here: Hidden is inactive, so it serves as the target that can't be
// tapped; the confirm button is a child of QuestionPanel, whose pop animation is switched off;
// Frog/Body is a plain box in the world, outside the canvas. Renaming an object breaks the paths
// and messages the run tests compare.
inline const char* const kRunSceneJson = R"({
  "objects": [
    {"name": "Mediator", "components": [{"type": "Mediator"}]},
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "AppProxyManager", "components": [{"type": "AppProxyManager"}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5}]},
    {"name": "Frog", "children": [{"name": "Body", "position": [0, -1, 0], "components": [{"type": "Box", "size": [1, 1]}]}]},
    {"name": "Canvas", "tag": "Canvas",
     "components": [{"type": "UiRoot", "sortingOrder": 0}],
     "children": [
       {"name": "Button",
        "components": [{"type": "LayoutRect", "sizeDelta": [200, 100], "anchoredPosition": [0, -600]},
                       {"type": "Image"}, {"type": "Button"}]},
       {"name": "Hidden", "active": false,
        "components": [{"type": "LayoutRect", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
       {"name": "QuestionPanel",
        "components": [{"type": "PanelController", "popAnimationEnabled": false},
                       {"type": "LayoutRect", "sizeDelta": [600, 400]}],
        "children": [
          {"name": "ConfirmButton",
           "components": [{"type": "LayoutRect", "sizeDelta": [200, 100], "anchoredPosition": [0, 100]},
                          {"type": "Image"}, {"type": "Button"}]}]}
     ]}
  ]
})";

class RunFixture : public testing::Test {
protected:
    void SetUp() override {
        package.Write("assets/scenes/test.json", kRunSceneJson);
        // The template cache is static and outlives a test, while the package folder belongs to
        // one test. It is emptied before and after, so templates don't carry over between
        // packages.
        Templates::ClearCache();
    }
    void TearDown() override {
        Templates::ClearCache();
        // The wall clock is shared by the whole process too, so a start time set or moved by a run
        // must not reach the next test.
        WallClock::UseSystem();
    }

    // The scene is named without the assets folder and the .json ending of the file written in
    // SetUp. The fixed seed and start time let two runs be compared, and the serial is what the
    // host answers to GetDeviceInfo.
    GameRun::Options Options() const {
        GameRun::Options o;
        o.storage = storage.Path();
        o.package = package.Path();
        o.scene = "scenes/test";
        o.serial = "456";
        o.seed = 7;
        o.clockStart = std::chrono::system_clock::from_time_t(1740819600);  // 2025-03-01 09:00:00 UTC
        return o;
    }

    TempFolder storage;
    TempFolder package;
};

}  // namespace fp::test
