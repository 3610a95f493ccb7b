// The controller of a plain panel (no message, no result). On its first
// frame it pops the content box in (when popAnimationEnabled) and fades the
// backdrop in over 0.25 s; Dismiss tells the subscribers and removes the
// panel root at once, without a motion.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Image;
class LayoutRect;

using PanelDismissDelegate = std::function<void()>;

// Callbacks told when a panel is dismissed, in the order they subscribed.
class PanelDismissEvent {
public:
    using Token = unsigned;  // 0 is never handed out

    Token Subscribe(PanelDismissDelegate callback);
    // False when the token is not (or no longer) subscribed.
    bool Unsubscribe(Token token);
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    // Calls each subscriber once; those that subscribe or unsubscribe during
    // the calls take effect from the next Invoke.
    void Invoke() const;

private:
    struct Entry {
        Token token;
        PanelDismissDelegate callback;
    };
    std::vector<Entry> entries_;
    Token next_ = 1;
};

class PanelController : public Component {
public:
    PanelDismissEvent panelDismissDelegate;  // told on Dismiss
    bool popAnimationEnabled = true;         // false: the content box shows at full size at once
    Ref<Image> image;                        // the backdrop, the root's own Image (first frame)
    Ref<LayoutRect> rt;                      // the content box, the root's last child (first frame)

    void Fields(FieldBinder& f) override;

    // The content box scales 0.5 → 1 over 0.25 s; nothing without one.
    void PopAnimation();
    // Calls the subscribers in order, then removes the panel root. A panel
    // already being removed is left alone (its subscribers are told once).
    void Dismiss();

protected:
    void OnStart() override;
};

}  // namespace fp
