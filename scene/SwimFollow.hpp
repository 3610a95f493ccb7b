// Keeps a swimming pet in view. A swim carries the pet far to the left, off
// the screen for seconds; while a swim that began in view carries the pet
// out of it, with no finger down and the view not gliding, the camera eases
// along so the pet stays inside the view (never past the pond's edges as
// the pan knows them), and eases back to where it was once the swim is
// over. A touch ends the follow at once (the view eases back); a pet that
// was already out of view when its swim began (the player looked away) is
// not followed.
//
// It sits on the camera, a child of the pan target, and moves only the
// camera's own local x: the pan target, its position and its rules are
// untouched, so whatever the player pans is kept.
#pragma once

#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "pet/PetController.hpp"
#include "scene/TargetPan.hpp"

namespace fp {

class SwimFollow final : public Component {
public:
    static constexpr float kEase = 3.0f;        // per second, towards the wanted offset
    static constexpr float kTouchEase = 10.0f;  // per second, back once a finger is down
    static constexpr float kMargin = 0.35f;     // of the view's half width, kept between pet and edge

    Ref<TargetPan> pan;  // the parent's pan; found on the first frame when unset
    float offset = 0;    // world units the camera stands left (<0) or right of the pan target

    void Fields(FieldBinder& f) override;

    // Whether a state is one of the pet's swims.
    static bool IsSwim(States state);
    // The offset that keeps an extent [left, right] of the pet inside a view
    // centred on `centre` with half width `half` (less the margin), held so
    // the view stays within [minCentre, maxCentre].
    static float WantedOffset(float left, float right, float centre, float half, float minCentre,
                              float maxCentre);

protected:
    void OnStart() override;
    void OnAfterUpdate() override;

private:
    Ref<PetController> pet_;
    int framesToLook_ = 0;
    Vector3 rest_{};                 // the camera's local position as the scene set it
    bool swimming_ = false;          // the pet was swimming last frame
    bool armed_ = false;             // this swim began in view and no touch has ended it
    std::optional<float> lastPanX_;  // the pan target's x last frame (a glide moves it)
};

}  // namespace fp
