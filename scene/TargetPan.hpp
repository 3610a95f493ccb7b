// Drags the pan target (the object the scene's camera follows) sideways with
// the finger and lets it glide on after release, keeping the screen inside
// the background picture.
//
// Every frame, after the ordinary updates (so it sees this frame's fingers):
//   - fingers down: the target moves by the world width of the fingers'
//     motion this frame, against the finger (× Sensitivity), so the scene
//     follows the finger; a new touch stops a running glide; the last
//     non-zero motion is kept as a velocity in screen pixels per second;
//   - all fingers gone (the frame after the lift: a lifted finger is listed
//     for its lift frame): a decay glide starts from that velocity and moves
//     the target on, Sensitivity not applied. A touch that rests before it
//     lifts glides with its last motion.
// Fingers that went down over the user interface are not listened to, so a
// drag begun on a panel or a button leaves the scene where it is.
//
// The background's box is measured once, on the first frame, from its
// picture's pixel rectangle over its pixels per unit about the object's
// position (the object's scale and the picture's pivot are not applied), as
// is the screen's world size; a later change of screen size is not followed.
// Only x ever changes: the target's y and z stay where the scene put them.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/input/FingerFilter.hpp"
#include "engine/input/ScreenDepth.hpp"

namespace fp {

class Box;
class DynamicsDecayAnimation;

class TargetPan : public Component {
public:
    Ref<SceneObject> backgroundObject;  // bounds the pan; unset: unbounded
    FingerFilter Use;                   // every finger but those that went down over the interface
    fp::ScreenDepth ScreenDepth;        // screen points and deltas to world
    float Sensitivity = 1;              // factor on the drag's movement (not on the glide)

    Vector3 lastPosition{};       // target's world position when the fingers were lifted
    Vector3 lastScreenDelta{};    // last non-zero drag velocity, screen pixels per second
    int32_t lastFingerCount = 0;  // fingers listened to in the previous frame
    Vector2 screenSizeInWorld{};  // world extent of the whole screen
    Vector2 leftTop{};            // background box corner, world units
    Vector2 rightBottom{};        // background box corner, world units
    std::shared_ptr<DynamicsDecayAnimation> dynamicsDecayAnimation;  // the running glide, if any
    Ref<Box> screenBox;                                              // this object's box, sized to the screen

    void Fields(FieldBinder& f) override;

    // Puts the target at position.x held inside the background box (the
    // screen's half width in from each edge; when the screen is wider than
    // the background the right-hand bound wins), keeping its own y and z.
    // spelled so on purpose: a kept name, not to be corrected (see CONTRIBUTING.md)
    void ConfinePostion(Vector3 position);

protected:
    void OnStart() override;
    void OnAfterUpdate() override;

private:
    void GlideStep(float t);
};

}  // namespace fp
