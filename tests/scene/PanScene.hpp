// A headless pond for the pan tests: TestScene's camera (10 world units of
// screen height over 1920 pixels: 192 pixels per unit, the screen 5.625
// units wide) made a child of the pan target, so it follows the target as
// the scene's camera does; a background picture of a chosen pixel width at
// 192 pixels per unit centred on x = 0; fingers driven frame by frame.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Box.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "motion/DynamicsDecayAnimation.hpp"
#include "scene/TargetPan.hpp"
#include "tests/support/TestScene.hpp"

namespace fp::test {

inline constexpr float kPixelsPerUnit = 192;        // screen and background alike
inline constexpr float kHalfScreen = 540 / 192.0f;  // 2.8125 world units
inline constexpr float kPondPixels = 2700;          // 2.5 screens wide
inline constexpr float kPondBound = 4.21875f;       // 2700 / 192 / 2 − the half screen
inline constexpr float kFrame = 1 / 60.0f;

class PanScene : public TestScene {
protected:
    SceneObject& MakeBackground(float widthPixels, float x = 0, Vector3 scale = Vector3::One()) {
        SceneObject& o = world.CreateObject("Background");
        o.transform.localPosition = {x, 0, 10};
        o.transform.localScale = scale;
        auto& renderer = o.AddComponent<PictureRenderer>();
        renderer.picture =
            std::make_shared<Picture>("Scene/pond", "", Rect{0, 0, widthPixels, 1920}, kPixelsPerUnit);
        return o;
    }

    // The pan target at (x, 0, 5) with its Box, the camera 15 units in front.
    TargetPan& MakePan(SceneObject* background, float x = 0, float sensitivity = 1) {
        SceneObject& o = world.CreateObject("CameraRig");
        o.transform.localPosition = {x, 0, 5};
        o.AddComponent<Box>();
        auto& pan = o.AddComponent<TargetPan>();
        pan.backgroundObject.Set(background);
        pan.Sensitivity = sensitivity;
        camera->Owner().SetParent(&o);
        camera->Owner().transform.localPosition = {0, 0, -15};
        Frame();  // the pan's first frame: measures the background and the screen
        return pan;
    }

    float X(const TargetPan& pan) const { return pan.Owner().WorldPosition().x; }

    // Finger 1 goes down at `at` and, over `steps` frames, moves by dx pixels.
    void Drag(Vector2 at, float dx, int steps = 10, float dt = kFrame) {
        input().Press(1, at);
        Frame(dt);
        for (int i = 1; i <= steps; ++i) {
            input().Move(1, {at.x + dx * static_cast<float>(i) / static_cast<float>(steps), at.y});
            Frame(dt);
        }
    }
    // Lifts finger 1 where it is; the pan sees the release one frame later,
    // when the lifted finger has left the list.
    void Release(float dt = kFrame) {
        input().Lift(1);
        Frame(dt);
        Frame(dt);
    }
    // Frames until the running glide has come to rest (or `limit`).
    int GlideToRest(const TargetPan& pan, int limit = 2000) {
        int frames = 0;
        while (pan.dynamicsDecayAnimation && !pan.dynamicsDecayAnimation->stopped && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    Input& input() { return services.GetInput(); }
};

}  // namespace fp::test
