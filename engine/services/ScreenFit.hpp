// Fits the scene to the shape of the screen, measured once on the first
// frame (a window keeps the shape it opened with; a later resize only
// stretches what this chose):
//   - every interface scaler that scales with the screen size follows the
//     width (match 0) when the screen is narrower than its reference, so
//     the reference layout (1080 × 1920) always fits inside the screen; a
//     screen as wide as the reference or wider keeps its template's match;
//   - when the main camera's view is wider than the picture of
//     `background` (a landscape window), the camera zooms in until the
//     view fits the picture's width, and sits low enough that the view's
//     bottom is the picture's bottom (the pond and its bank stay in view,
//     the sky above gives way): no edge of the empty sky shows.
// A 1080 × 1920 screen (the headless runs) changes nothing. Put it on an
// object created before anything that measures the view on its first
// frame (the camera pan).
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class ScreenFit : public Component {
public:
    Ref<SceneObject> background;  // carries the PictureRenderer the view stays inside

    void Fields(FieldBinder& f) override;

protected:
    void OnStart() override;
};

}  // namespace fp
