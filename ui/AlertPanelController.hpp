// A question panel: a message with a confirm and a cancel button. On its
// first frame it widens each button whose caption would not fit (when both
// caption labels are linked), writes its texts and pops in. A button tap
// plays the click, reports which button it was (at most once over the
// panel's life) and shrinks the panel away.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Label;
class LayoutRect;
class RichLabel;

// confirmed: true for the confirm button, false for the cancel button.
using AlertCompletionDelegate = std::function<void(bool confirmed)>;

class AlertPanelController : public Component {
public:
    // Width (interface units) a caption is measured in, and how much wider
    // than the measured caption a label may be before its button grows.
    static constexpr float kMeasureWidth = 400;
    static constexpr float kCaptionAllowance = 16;

    AlertCompletionDelegate alertCompletionDelegate;  // cleared once called
    std::optional<std::string> message;
    std::optional<std::string> confirm;  // none: the confirm caption is cleared
    std::optional<std::string> cancel;   // none: the cancel caption is cleared
    Ref<Label> messageText;              // used when no richText is linked
    Ref<RichLabel> richText;             // takes precedence over messageText
    Ref<LayoutRect> confirmRect;         // the confirm button
    Ref<LayoutRect> cancelRect;          // the cancel button
    Ref<Label> confirmText;              // the confirm button's caption
    Ref<Label> cancelText;               // the cancel button's caption
    Ref<LayoutRect> rt;                  // the content box (first frame)

    void Fields(FieldBinder& f) override;

    void OnConfirmClick();
    void OnCancelClick();
    void PopAnimation();
    void DismissAnimation();
    void Dismiss();

protected:
    void OnStart() override;

private:
    void Finish(bool confirmed);
};

}  // namespace fp
