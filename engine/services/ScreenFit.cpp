/*
 * Works from the screen's width divided by its height, applied in OnStart first to the interface
 * scalers and then to the main camera. The scaler step stands alone: it holds even when a missing
 * camera, background or picture ends the method early.
 */
#include "engine/services/ScreenFit.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/UiScaler.hpp"

namespace fp {

void ScreenFit::Fields(FieldBinder& f) {
    f("background", background);
}

void ScreenFit::OnStart() {
    const Vector2 screen = Screen::Size();
    // Written as a negated test so that NaN is turned away as well as zero, before the division.
    if (!(screen.x > 0 && screen.y > 0)) return;
    const float aspect = screen.x / screen.y;

    for (UiScaler* scaler : GetWorld().FindComponents<UiScaler>()) {
        if (scaler->scaleMode != ScaleMode::ScaleWithScreenSize) continue;
        const Vector2 ref = scaler->referenceResolution;
        if (ref.x > 0 && ref.y > 0 && aspect < ref.x / ref.y) scaler->match = 0;
    }

    Camera* camera = Camera::Main(GetWorld());
    SceneObject* back = background.Get();
    const PictureRenderer* picture = back ? back->GetComponent<PictureRenderer>() : nullptr;
    if (!camera || !picture || !picture->picture) return;
    const Rect bounds = picture->WorldRect();
    const float half = camera->orthographicSize > 0 ? camera->orthographicSize : 5;
    // An orthographic view is 2 * half high. With half 5 and aspect 2 it is 20 wide; over a
    // picture 12 wide, fitted becomes 12 / 4 * 0.995 = 2.985.
    if (2 * half * aspect <= bounds.width) return;
    // A hair inside the picture, so no row of sky shows at its edges.
    const float fitted = bounds.width / (2 * aspect) * 0.995f;
    camera->orthographicSize = fitted;
    SceneObject& eye = camera->Owner();
    Vector3 p = eye.WorldPosition();
    // The view reaches down by fitted, so its lower edge lands 0.005 * fitted above bounds.y.
    p.y = bounds.y + fitted * 1.005f;
    eye.SetWorldPosition(p);
    Log::Debug("screen fit: {} × {}: the camera shows {:.2f} world units of height", screen.x, screen.y,
               2 * fitted);
}

}  // namespace fp
