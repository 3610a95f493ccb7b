/*
 * Pans its object along x by drag and then by a decaying glide. OnStart measures the background
 * and the screen; OnAfterUpdate compares this frame's finger count with lastFingerCount to tell a
 * new touch, a running drag and a release. Drag and glide both move the object through
 * ConfinePostion, so the same limits hold for both.
 */
#include "scene/TargetPan.hpp"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Box.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/services/EngineServices.hpp"
#include "motion/DynamicsDecayAnimation.hpp"

namespace fp {

void TargetPan::Fields(FieldBinder& f) {
    f("backgroundObject", backgroundObject);
    f("Use", Use);
    f("ScreenDepth", ScreenDepth);
    f("Sensitivity", Sensitivity);
}

void TargetPan::OnStart() {
    Box* box = Owner().GetComponent<Box>();
    screenBox.Set(box);

    if (SceneObject* background = backgroundObject.Get()) {
        const auto* renderer = background->GetComponent<PictureRenderer>();
        if (renderer && renderer->picture) {
            const Vector3 p = background->WorldPosition();
            const Vector2 size = renderer->picture->WorldSize();
            leftTop = {p.x - size.x / 2, p.y + size.y / 2};
            rightBottom = {p.x + size.x / 2, p.y - size.y / 2};
        }
    }

    screenSizeInWorld = ScreenDepth.ConvertDelta({0, 0}, Screen::Size()).XY();
    if (box) box->size = screenSizeInWorld;
    // Pulls in a start position that lies beyond the limits, before any drag.
    ConfinePostion(Owner().WorldPosition());
}

void TargetPan::ConfinePostion(Vector3 position) {
    float x = position.x;
    if (backgroundObject.Get()) {
        // A background from -10 to 10 and a screen 8 units wide hold x within -6 to 6.
        const float a = screenSizeInWorld.x / 2;
        if (x < leftTop.x + a) x = leftTop.x + a;
        if (x > rightBottom.x - a) x = rightBottom.x - a;
    }
    Vector3 p = Owner().WorldPosition();
    p.x = x;
    Owner().SetWorldPosition(p);
}

void TargetPan::OnAfterUpdate() {
    EngineServices* services = EngineServices::Of(GetWorld());
    const std::vector<Finger> fingers = services ? Use.Get(services->GetInput()) : std::vector<Finger>{};

    if (!fingers.empty()) {
        const Vector2 previous = Finger::LastScreenCenter(fingers);
        const Vector2 current = Finger::ScreenCenter(fingers);
        const Vector3 d = ScreenDepth.ConvertDelta(previous, current);
        ConfinePostion(Owner().WorldPosition() + Vector3{-d.x * Sensitivity, 0, 0});

        if (lastFingerCount == 0) {
            // A new touch forgets the former drag's velocity, so a touch that never moves glides
            // from zero.
            lastScreenDelta = {};
            if (dynamicsDecayAnimation) {
                dynamicsDecayAnimation->StopAnimation();
                dynamicsDecayAnimation.reset();
            }
        }
        // A frame of no time (a stalled clock) would make the velocity
        // infinite: the last measured one stands instead.
        const float frameTime = GetWorld().FrameTime();
        if (d.Length() != 0 && frameTime > 0) {
            // Previous minus current already points against the finger, as the drag does, so the
            // glide needs no negation: 20 pixels to the right in 0.02 s give -1000.
            const Vector2 v = (previous - current) / frameTime;
            lastScreenDelta = {v.x, v.y, 0};
        }
    } else if (lastFingerCount > 0) {
        // GlideStep measures from this point, so it must be stored before the glide starts.
        lastPosition = Owner().WorldPosition();
        auto glide = std::make_shared<DynamicsDecayAnimation>();
        glide->velocity = lastScreenDelta.x;
        dynamicsDecayAnimation = glide;
        glide->Animate(*this, [this](float t, bool, bool) { GlideStep(t); });
    }
    // Updated last, because the branches above need the count of the frame before.
    lastFingerCount = static_cast<int32_t>(fingers.size());
}

void TargetPan::GlideStep(float t) {
    // The value t is the whole distance since release in screen pixels, not a step, so it is added
    // to lastPosition and not to the present position. At a limit the target stands still while t
    // runs on.
    const float dx = ScreenDepth.ConvertDelta({0, 0}, {t, 0}).x;
    ConfinePostion(lastPosition + Vector3{dx, 0, 0});
}

}  // namespace fp
