/*
 * Drives a notice panel from texts and a callback that its presenter sets beforehand. OnStart
 * reads the texts once, so they must be in place before the first frame; later changes to the
 * fields don't reach the labels. A confirm tap runs sound, callback and shrink in that order, and
 * DismissPanel calls Dismiss when the shrink ends.
 */
#include "ui/HubPanelController.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/RichLabel.hpp"
#include "ui/MusicManager.hpp"
#include "ui/PanelMotions.hpp"

namespace fp {

void HubPanelController::Fields(FieldBinder& f) {
    f("messageText", messageText);
    f("richText", richText);
    f("confirmText", confirmText);
    f("rt", rt);
}

void HubPanelController::OnStart() {
    if (Label* label = confirmText.Get()) label->text = confirm.value_or("");
    if (RichLabel* rich = richText.Get()) {
        rich->text = message.value_or("");
    } else if (Label* label = messageText.Get()) {
        label->text = message.value_or("");
    }
    if (!Owner().Children().empty()) {
        rt = PanelContentBox(Owner());
        PopAnimation();
    }
}

void HubPanelController::PopAnimation() {
    PopMotion(Owner());
}

void HubPanelController::ConfirmClick() {
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic("itemclick");
    if (hubCompletionDelegate) {
        // A copy: the callback may replace or clear the field while it runs.
        const HubCompletionDelegate callback = hubCompletionDelegate;
        callback();
    }
    DismissAnimation();
}

void HubPanelController::DismissAnimation() {
    DismissPanel(*this);
}

void HubPanelController::Dismiss() {
    // Destroys only when removal has not begun, so a callback that already removed the panel does
    // no harm.
    if (!Owner().IsDestroying()) Owner().Destroy();
}

}  // namespace fp
