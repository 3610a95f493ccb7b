/*
 * Keeps a token-keyed list of dismiss callbacks and runs a plain panel's entrance and removal.
 * OnStart looks up the content box and backdrop by their place in the tree, replacing whatever the
 * template linked.
 */
#include "ui/PanelController.hpp"

#include <algorithm>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "ui/PanelMotions.hpp"

namespace fp {

PanelDismissEvent::Token PanelDismissEvent::Subscribe(PanelDismissDelegate callback) {
    const Token token = next_++;
    // After the largest unsigned value the counter wraps to 0, which is reserved, so it moves on
    // to 1.
    if (next_ == 0) next_ = 1;
    entries_.push_back({token, std::move(callback)});
    return token;
}

bool PanelDismissEvent::Unsubscribe(Token token) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [token](const Entry& e) { return e.token == token; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

void PanelDismissEvent::Invoke() const {
    // A copy: a subscriber may unsubscribe, or remove the panel that holds us.
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
        if (e.callback) e.callback();
    }
}

void PanelController::Fields(FieldBinder& f) {
    f("popAnimationEnabled", popAnimationEnabled);
    f("image", image);
    f("rt", rt);
}

void PanelController::OnStart() {
    SceneObject& root = Owner();
    if (!root.Children().empty()) {
        rt = PanelContentBox(root);
        if (rt && popAnimationEnabled) PopAnimation();
    }
    image = PanelBackdrop(root);
    // The fade depends neither on popAnimationEnabled nor on a content box.
    if (Image* backdrop = image.Get()) FadeInBackdrop(*backdrop);
}

void PanelController::PopAnimation() {
    if (LayoutRect* content = rt.Get()) PopContent(*content);
}

void PanelController::Dismiss() {
    if (Owner().IsDestroying()) return;
    // Subscribers run before Destroy, so they still find the panel in place.
    panelDismissDelegate.Invoke();
    Owner().Destroy();
}

}  // namespace fp
