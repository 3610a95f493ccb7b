/*
 * Shifts its object's local x so that a swimming pet stays in view. OnStart records the rest
 * position; OnAfterUpdate reads the pet's state and extent, decides whether the follow is armed,
 * takes a wanted offset from WantedOffset and eases towards it. The wanted offset is measured from
 * the pan target's x, not from the shifted camera, so the follow does not feed on its own result.
 */
#include "scene/SwimFollow.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/PictureRenderer.hpp"

namespace fp {

void SwimFollow::Fields(FieldBinder& f) {
    f("pan", pan);
}

bool SwimFollow::IsSwim(States state) {
    switch (state) {
        case States::Form1Swim:
        case States::Form2Swim:
        case States::Form3Swim:
        case States::Form4Swim:
        case States::Form5SwimStart:
        case States::Form5SwimMid0:
        case States::Form5SwimEnd:
            return true;
        default:
            return false;
    }
}

float SwimFollow::WantedOffset(float left, float right, float centre, float half, float minCentre,
                               float maxCentre) {
    // For centre 0 and half 10 the pet may move within ±6.5 freely; an extent of [-9, -7] gives
    // -2.5. The left side is tested first, so a pet sticking out on both sides is followed by its
    // left edge.
    const float keep = half * (1 - kMargin);
    float wanted = 0;
    if (left < centre - keep) {
        wanted = left - (centre - keep);
    } else if (right > centre + keep) {
        wanted = right - (centre + keep);
    }
    // A background narrower than the view makes the bounds cross, and std::clamp needs low <=
    // high, so the limit is then skipped.
    if (minCentre <= maxCentre) wanted = std::clamp(centre + wanted, minCentre, maxCentre) - centre;
    return wanted;
}

void SwimFollow::OnStart() {
    rest_ = Owner().transform.localPosition;
    if (!pan) {
        if (SceneObject* parent = Owner().Parent()) pan.Set(parent->GetComponent<TargetPan>());
    }
}

void SwimFollow::OnAfterUpdate() {
    const float dt = Time::FrameTime();
    TargetPan* target = pan.Get();
    // While no pet is held, the world is searched on the first frame and then on every 15th, not
    // each frame.
    if (!pet_ && --framesToLook_ <= 0) {
        pet_.Set(GetWorld().FindComponent<PetController>());
        framesToLook_ = 15;
    }
    const PetController* pet = pet_.Get();
    const StateController* sc = pet ? pet->stateController.Get() : nullptr;
    const std::optional<States> state = sc ? sc->GetState() : std::nullopt;
    const bool swimming = state && IsSwim(*state);

    float wanted = 0;
    float ease = kEase;
    if (target && pet) {
        const float centre = target->Owner().WorldPosition().x;
        const float half = target->screenSizeInWorld.x / 2;
        const PictureRenderer* picture = pet->Owner().GetComponent<PictureRenderer>();
        // Without a picture the pet counts as a point at its own x.
        const Rect r = picture ? picture->WorldRect() : Rect{pet->Owner().WorldPosition().x, 0, 0, 0};
        const bool touched = target->lastFingerCount > 0;
        const bool gliding = !touched && lastPanX_ && std::abs(*lastPanX_ - centre) > 1e-6f;
        lastPanX_ = centre;
        if (swimming && !swimming_) {
            // Began in view (as the view stands with the follow's own offset).
            const float seen = centre + offset;
            armed_ = r.x + r.width > seen - half && r.x < seen + half;
        }
        // Arming happens only on the frame a swim begins, so after a touch the follow stays off
        // until the next swim.
        if (!swimming || touched) armed_ = false;
        if (touched) ease = kTouchEase;
        if (armed_ && !gliding && half > 0) {
            const bool bounded = static_cast<bool>(target->backgroundObject);
            // Unbounded without a background: any centre will do.
            const float minCentre = bounded ? target->leftTop.x + half : -1e9f;
            const float maxCentre = bounded ? target->rightBottom.x - half : 1e9f;
            wanted = WantedOffset(r.x, r.x + r.width, centre, half, minCentre, maxCentre);
        } else if (armed_) {
            wanted = offset;  // held while the view glides
        }
    } else {
        armed_ = false;
    }
    swimming_ = swimming;
    // The exponential makes the easing independent of frame rate: at 3 per second and 1/60 s,
    // about 4.9% of the gap closes.
    offset += (wanted - offset) * (1 - std::exp(-ease * dt));
    // Easing alone only creeps towards zero; this brings the camera back exactly to rest.
    if (std::abs(offset) < 1e-4f && wanted == 0) offset = 0;
    Owner().transform.localPosition = rest_ + Vector3{offset, 0, 0};
}

}  // namespace fp
