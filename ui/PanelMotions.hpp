// The pop and dismiss motions every panel shares, on a panel root shaped as
// the panel templates are: the root's own Image (if any) is the backdrop,
// the LayoutRect of its last child is the content box. Both motions last
// 0.25 s with the tween runner's default easing and do nothing at all when
// the root has no content box (no backdrop fade, no completion).
#pragma once

#include <functional>

#include "engine/core/Ref.hpp"
#include "engine/tween/Tween.hpp"

namespace fp {

class Image;
class LayoutRect;
class SceneObject;

// Seconds of every panel motion.
inline constexpr float kPanelMotionSeconds = 0.25f;

// The content box: the LayoutRect of the root's last child, or nullptr.
LayoutRect* PanelContentBox(const SceneObject& root);
// The backdrop: the root's own Image, or nullptr.
Image* PanelBackdrop(const SceneObject& root);

// Content box scale (0.5, 0.5, 0.5) → (1, 1, 1), the start applied at once.
void PopContent(LayoutRect& content);
// Backdrop colour (0, 0, 0, 0) → the colour it holds now, the start applied
// at once.
void FadeInBackdrop(Image& backdrop);
// Pop and backdrop fade-in together. Nothing without a content box.
void PopMotion(SceneObject& root);

// One sequence bound to the root: content scale (1, 1, 1) → (0.1, 0.1, 0.1)
// joined with the backdrop colour from its current value → (0, 0, 0, 0);
// motions still running on the content box or backdrop are stopped first,
// so a box still popping in jumps to full size and shrinks from there.
// `onComplete` runs when the sequence ends (in the frame's tween step);
// it is dropped with the sequence if the root is removed before. Without a
// content box nothing runs and the returned handle is empty.
Sequence DismissMotion(SceneObject& root, std::function<void()> onComplete);
// The dismiss motion of a controller's panel, ending in the controller's own
// Dismiss (skipped when the controller is gone by then).
template <class Controller>
Sequence DismissPanel(Controller& controller) {
    Ref<Controller> self(controller);
    return DismissMotion(controller.Owner(), [self] {
        if (Controller* c = self.Get()) c->Dismiss();
    });
}

}  // namespace fp
