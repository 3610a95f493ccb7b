/*
 * Runs a toast as one routine that moves and fades the label each frame, then closes the panel.
 * OnStart writes the text and starts the default delay; DismissDelay can replace it while it runs.
 */
#include "ui/ToastPanelController.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"

namespace fp {

void ToastPanelController::Fields(FieldBinder& f) {
    f("toastLabel", toastLabel);
}

void ToastPanelController::OnStart() {
    if (Label* label = toastLabel.Get()) label->text = toast.value_or("");
    DismissDelay(kDefaultSeconds);
}

void ToastPanelController::DismissDelay(float seconds) {
    // The old routine has to stop first, or two would advance the same offset and both move the
    // label.
    if (delay_) StopRoutine(delay_);
    delay_ = StartRoutine(DelayRoutine(seconds));
}

Routine ToastPanelController::DelayRoutine(float seconds) {
    offset = 0;
    auto labelRect = [this]() -> LayoutRect* {
        Label* label = toastLabel.Get();
        return label ? label->Owner().GetComponent<LayoutRect>() : nullptr;
    };
    const float y0 = labelRect() ? labelRect()->anchoredPosition.y : 0.0f;
    while (true) {
        // Tested before the step, so the final position gets its own frame. With 0.5 s frames and
        // a 1.5 s delay, the third step reaches alpha 0.5 and a rise of 240, and the fourth resume
        // closes.
        if (offset >= seconds) {
            // Cleared before the callback, so a DismissDelay called from there does not stop the
            // routine that is still executing.
            delay_ = {};
            if (toastCompletionDelegate) {
                const ToastCompletionDelegate callback = toastCompletionDelegate;
                callback();
            }
            if (!Owner().IsDestroying()) Owner().Destroy();
            co_return;
        }
        offset += Time::FrameTime();
        // A non-positive delay closes on the next step; the guard keeps the
        // ratio finite for the one step it may still take.
        const float progress = seconds > 0 ? offset / seconds : 1.0f;
        if (Label* label = toastLabel.Get()) label->color = {1, 1, 1, 1 - kFinalFade * progress};
        if (LayoutRect* rect = labelRect())
            rect->anchoredPosition = {rect->anchoredPosition.x, y0 + kRise * progress};
        co_await NextFrame{};
    }
}

}  // namespace fp
