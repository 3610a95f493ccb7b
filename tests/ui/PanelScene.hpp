// A headless scene for panel tests: TestScene plus an asset root in a
// temporary folder where tests write their panel templates, and the
// component types templates name.
#pragma once

#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/services/Register.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"
#include "ui/Register.hpp"

namespace fp::test {

// The backdrop colour the panel templates below give their root's Image.
inline constexpr Color kBackdrop{0.2f, 0.4f, 0.6f, 0.8f};

// A panel root with a PanelController, a backdrop Image and two children;
// the last one ("Content", 500 × 400) is the content box.
inline const char* const kPanelJson = R"({
  "name": "Panel",
  "components": [
    {"type": "PanelController"},
    {"type": "LayoutRect", "sizeDelta": [300, 200], "anchoredPosition": [40, -70]},
    {"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]}
  ],
  "scale": [2, 2, 1],
  "children": [
    {"name": "Title", "components": [{"type": "LayoutRect", "sizeDelta": [500, 80]}]},
    {"name": "Content", "components": [{"type": "LayoutRect", "sizeDelta": [500, 400]}]}
  ]
})";

// The same panel without any children: a backdrop and no content box.
inline const char* const kBarePanelJson = R"({
  "name": "BarePanel",
  "components": [
    {"type": "PanelController"},
    {"type": "LayoutRect"},
    {"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]}
  ]
})";

// A panel whose template turns the content pop off.
inline const char* const kStillPanelJson = R"({
  "name": "StillPanel",
  "components": [
    {"type": "PanelController", "popAnimationEnabled": false},
    {"type": "LayoutRect"},
    {"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]}
  ],
  "children": [{"name": "Content", "components": [{"type": "LayoutRect", "sizeDelta": [500, 400]}]}]
})";

class PanelScene : public TestScene {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        RegisterUiComponents();
        Assets::SetRoot(folder.Path());
        Templates::ClearCache();
        folder.Write("UI/Panel.json", kPanelJson);
        folder.Write("UI/BarePanel.json", kBarePanelJson);
        folder.Write("UI/StillPanel.json", kStillPanelJson);
    }
    void TearDown() override {
        Templates::ClearCache();
        Assets::ResetRoot();
    }
    // Steps `count` frames of 1/60 s (15 of them make a panel motion's 0.25 s).
    void Frames(int count) {
        while (count-- > 0) Frame();
    }

    TempFolder folder;
};

inline void ExpectColorNear(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

}  // namespace fp::test
