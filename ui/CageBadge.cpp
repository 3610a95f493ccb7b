/*
 * Polls the cage total on a timer and touches the label only when the total differs from the last
 * one shown. OnStart counts at once and OnUpdate runs the timer down; both go through Recount,
 * which rearms it.
 */
#include "ui/CageBadge.hpp"

#include "data/DatabaseManager.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/Query.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"

namespace fp {

void CageBadge::Fields(FieldBinder& f) {
    f("count", count);
}

std::optional<int> CageBadge::Caged() {
    const auto serial = DatabaseManager::CurrentSerial();
    if (!serial) return std::nullopt;
    int total = 0;
    for (const auto& row :
         Query<OwnedItemModel>(DatabaseManager::Instance().DataConnection()).Where("sn", *serial).All())
        total += row.num;
    return total;
}

void CageBadge::OnStart() {
    Recount();
}

void CageBadge::OnUpdate() {
    untilCount_ -= Time::FrameTime();
    if (untilCount_ <= 0) Recount();
}

void CageBadge::Recount() {
    untilCount_ = kInterval;
    Label* label = count.Get();
    if (!label) return;
    const std::optional<int> now = Caged();
    if (now == shown_) return;
    // Growth needs a number on both sides: none to 5 is written without a pop, 5 to 6 pops, 6 to 4
    // does not.
    const bool grew = shown_ && now && *now > *shown_;
    shown_ = now;
    label->text = now && *now > 0 ? std::to_string(*now) : "";
    if (grew) {
        SceneObject& badge = Owner();
        // Ends a pop still running, so two scale tweens do not compete.
        Tweens::Kill(badge);
        badge.transform.localScale = {1.4f, 1.4f, 1};
        Tweens::Scale(badge, {1, 1, 1}, 0.3f);
    }
}

}  // namespace fp
