/*
 * Finds a panel's two moving parts by position in its tree and builds the shared tweens on them.
 * The content box decides whether PopMotion and DismissMotion run at all; the backdrop is optional
 * in both.
 */
#include "ui/PanelMotions.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutRect.hpp"

namespace fp {

namespace {
constexpr Vector3 kPopStartScale{0.5f, 0.5f, 0.5f};
constexpr Vector3 kDismissEndScale{0.1f, 0.1f, 0.1f};
constexpr Color kClear{0, 0, 0, 0};
}  // namespace

LayoutRect* PanelContentBox(const SceneObject& root) {
    const auto& children = root.Children();
    if (children.empty()) return nullptr;
    // Only the last child counts: if it has no LayoutRect the result is null, even when an earlier
    // child has one.
    return children.back()->GetComponent<LayoutRect>();
}

Image* PanelBackdrop(const SceneObject& root) {
    return root.GetComponent<Image>();
}

void PopContent(LayoutRect& content) {
    Tweens::Scale(content.Owner(), Vector3::One(), kPanelMotionSeconds).From(kPopStartScale);
}

void FadeInBackdrop(Image& backdrop) {
    // The target is the colour held at the call, so a backdrop at alpha 0.5 fades from 0 to 0.5.
    // Called in mid-fade, it would take the half-faded colour as its target.
    Tweens::To(backdrop, backdrop.color, backdrop.color, kPanelMotionSeconds).From(kClear);
}

void PopMotion(SceneObject& root) {
    LayoutRect* content = PanelContentBox(root);
    if (!content) return;
    PopContent(*content);
    if (Image* backdrop = PanelBackdrop(root)) FadeInBackdrop(*backdrop);
}

Sequence DismissMotion(SceneObject& root, std::function<void()> onComplete) {
    LayoutRect* content = PanelContentBox(root);
    if (!content) return {};
    Image* backdrop = PanelBackdrop(root);

    // Two writers on one field would fight frame by frame.
    Tweens::Kill(content->Owner());
    if (backdrop) Tweens::Kill(*backdrop);

    Sequence sequence = Tweens::NewSequence(root);
    sequence.Append(
        Tweens::Scale(content->Owner(), kDismissEndScale, kPanelMotionSeconds).From(Vector3::One()));
    if (backdrop) sequence.Join(Tweens::To(*backdrop, backdrop->color, kClear, kPanelMotionSeconds));
    if (onComplete) sequence.OnComplete(std::move(onComplete));
    return sequence;
}

}  // namespace fp
