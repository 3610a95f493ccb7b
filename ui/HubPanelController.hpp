// A notice panel: a message and one confirm button. On its first frame it
// writes its texts into the linked labels and pops in; the confirm tap plays
// the click, calls the callback (which stays set) and shrinks the panel away.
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

using HubCompletionDelegate = std::function<void()>;

class HubPanelController : public Component {
public:
    HubCompletionDelegate hubCompletionDelegate;  // called on every confirm tap
    std::optional<std::string> message;           // none: the message label is cleared
    std::optional<std::string> confirm;           // none: the confirm label is cleared
    Ref<Label> messageText;                       // used when no richText is linked
    Ref<RichLabel> richText;                      // takes precedence over messageText
    Ref<Label> confirmText;                       // the confirm button's caption
    Ref<LayoutRect> rt;                           // the content box, the root's last child (first frame)

    void Fields(FieldBinder& f) override;

    void ConfirmClick();
    // The pop motion of every panel; nothing without a content box.
    void PopAnimation();
    // The dismiss motion, ending in Dismiss; nothing without a content box.
    void DismissAnimation();
    // Removes the panel root (once).
    void Dismiss();

protected:
    void OnStart() override;
};

}  // namespace fp
