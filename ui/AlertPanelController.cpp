/*
 * Carries a question panel from its texts to its removal. The opener has to set the texts before
 * OnStart, which reads them once, while the callback is read only at the tap. Both buttons meet in
 * Finish, which reports the answer and then starts the dismissal; Dismiss destroys the panel's
 * object.
 */
#include "ui/AlertPanelController.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/RichLabel.hpp"
#include "ui/MusicManager.hpp"
#include "ui/PanelMotions.hpp"

namespace fp {
namespace {

// Widens a caption label (to exactly the measured width) and its button
// when the caption is wider than the label less the allowance.
void FitCaption(Label& label, LayoutRect* button, const std::string& caption) {
    // A label without a LayoutRect is measured by its local rect, and then only the button is
    // resized.
    LayoutRect* labelRect = label.Owner().GetComponent<LayoutRect>();
    const Vector2 labelSize = labelRect ? labelRect->Size() : label.LocalRect().Size();
    const float width = label.PreferredWidth(caption, {AlertPanelController::kMeasureWidth, labelSize.y});
    // For a label 100 wide the limit is 84: a caption of 80 changes nothing, one of 120 sets label
    // and button to 120, heights kept.
    if (width <= labelSize.x - AlertPanelController::kCaptionAllowance) return;
    if (labelRect) labelRect->SetSize({width, labelSize.y});
    if (button) button->sizeDelta = {width, button->sizeDelta.y};
}

}  // namespace

void AlertPanelController::Fields(FieldBinder& f) {
    f("messageText", messageText);
    f("richText", richText);
    f("confirmRect", confirmRect);
    f("cancelRect", cancelRect);
    f("confirmText", confirmText);
    f("cancelText", cancelText);
    f("rt", rt);
}

void AlertPanelController::OnStart() {
    Label* confirmLabel = confirmText.Get();
    Label* cancelLabel = cancelText.Get();
    // With either label missing, neither caption is written and no button is resized.
    if (confirmLabel && cancelLabel) {
        const std::string confirmCaption = confirm.value_or("");
        const std::string cancelCaption = cancel.value_or("");
        FitCaption(*confirmLabel, confirmRect.Get(), confirmCaption);
        FitCaption(*cancelLabel, cancelRect.Get(), cancelCaption);
        confirmLabel->text = confirmCaption;
        cancelLabel->text = cancelCaption;
    }
    if (RichLabel* rich = richText.Get()) {
        rich->text = message.value_or("");
    } else if (Label* label = messageText.Get()) {
        label->text = message.value_or("");
    }
    // Without children the pop is skipped and rt stays as it was bound.
    if (!Owner().Children().empty()) {
        rt = PanelContentBox(Owner());
        PopAnimation();
    }
}

void AlertPanelController::PopAnimation() {
    PopMotion(Owner());
}

void AlertPanelController::OnConfirmClick() {
    Finish(true);
}
void AlertPanelController::OnCancelClick() {
    Finish(false);
}

void AlertPanelController::Finish(bool confirmed) {
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic("itemclick");
    // Cleared before the call, so a tap made from inside the callback (or a
    // second tap during the dismiss motion) cannot report again.
    AlertCompletionDelegate callback = std::move(alertCompletionDelegate);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    alertCompletionDelegate = nullptr;
    if (callback) callback(confirmed);
    DismissAnimation();
}

void AlertPanelController::DismissAnimation() {
    DismissPanel(*this);
}

void AlertPanelController::Dismiss() {
    // Once destruction has begun, a further call does nothing.
    if (!Owner().IsDestroying()) Owner().Destroy();
}

}  // namespace fp
