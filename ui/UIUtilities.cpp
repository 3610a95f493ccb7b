/*
 * Creates panels from templates under a suitable canvas and hands them their texts and callbacks,
 * and works out the interface scale. The Show functions all go through PresentPanel, then fill the
 * fields of the controller on the new root. They do so right after creation, because the
 * controllers read their texts in OnStart. When no panel can be made, the callback is dropped
 * without being called.
 */
#include "ui/UIUtilities.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/Templates.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/UiRoot.hpp"
#include "engine/ui/UiScaler.hpp"
#include "host/MessageMailbox.hpp"

namespace fp {

namespace {

constexpr std::string_view kBattleCanvas = "BattleCanvas";

// Replaces zero, negative, infinite and NaN values by 1, so the divisions in GetUIScale stay
// finite.
float PositiveOr1(float v) {
    return std::isfinite(v) && v > 0 ? v : 1.0f;
}

// Places the object's rectangle under its parent; the object gets a
// LayoutRect when its template has none.
void Place(SceneObject& object, Vector2 anchorMin, Vector2 anchorMax) {
    auto* rect = object.GetComponent<LayoutRect>();
    if (!rect) rect = &object.AddComponent<LayoutRect>();
    // Scale, pivot, anchors, size and position set in the template's root are all overwritten.
    // PresentPanel passes anchors (0, 0) to (1, 1), LoadTemplate the single point (0.5, 0.5).
    object.transform.localScale = Vector3::One();
    rect->pivot = {0.5f, 0.5f};
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->sizeDelta = {0, 0};
    rect->anchoredPosition = {0, 0};
}

// A given parent decides the world; only without one is the current world used, which may be null.
World* WorldFor(const SceneObject* parent) {
    return parent ? &parent->GetWorld() : World::Current();
}

}  // namespace

SceneObject* UIUtilities::ChoosePanelParent(const World& world) {
    std::vector<UiRoot*> roots;
    for (SceneObject* o : world.FindAllWithTag(Tag::Canvas)) {
        // Tagged objects without a UiRoot are passed over, since they have no sorting order to
        // compare.
        if (auto* r = o->GetComponent<UiRoot>()) roots.push_back(r);
    }
    if (roots.empty()) return nullptr;
    // Highest order first. Being stable, the sort keeps roots of equal order as they were found,
    // so the last one found among the lowest ends up at the back.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const UiRoot* a, const UiRoot* b) { return a->sortingOrder > b->sortingOrder; });
    if (roots.size() == 1) return &roots.front()->Owner();
    // The battle canvas wins only when it is on top; otherwise the lowest root is taken. Orders
    // 10, 5 and 0 give the root at 10 if that is the battle canvas, else the one at 0.
    if (roots.front()->Owner().name == kBattleCanvas) return &roots.front()->Owner();
    return &roots.back()->Owner();
}

SceneObject* UIUtilities::PresentPanel(std::string_view path, SceneObject* canvas) {
    World* world = WorldFor(canvas);
    if (!world) return nullptr;
    // An explicit canvas is used as it is, without a check of its tag or UiRoot.
    SceneObject* parent = canvas ? canvas : ChoosePanelParent(*world);
    if (!parent) return nullptr;
    SceneObject* panel = Templates::Instantiate(*world, path, parent);
    if (!panel) return nullptr;
    Place(*panel, {0, 0}, {1, 1});
    return panel;
}

template <class T>
typename LoadedCopy<T>::type UIUtilities::LoadTemplate(std::string_view path, SceneObject* parent) {
    // Scene objects are owned by their world and come back as a plain pointer; pictures and sounds
    // come back as shared pointers and ignore the parent.
    if constexpr (std::is_same_v<T, SceneObject>) {
        World* world = WorldFor(parent);
        if (!world) return nullptr;
        SceneObject* copy = Templates::Instantiate(*world, path, parent);
        if (copy) Place(*copy, {0.5f, 0.5f}, {0.5f, 0.5f});
        return copy;
    } else {
        std::shared_ptr<T> loaded;
        if constexpr (std::is_same_v<T, Picture>) {
            loaded = Pictures::Load(path);
        } else {
            static_assert(std::is_same_v<T, Sound>, "LoadTemplate takes SceneObject, Picture or Sound");
            loaded = Sounds::Load(path);
        }
        // The caller gets its own T object, not the one the loader returned, so assigning to its
        // members leaves the loader's object as it was.
        return loaded ? std::make_shared<T>(*loaded) : nullptr;
    }
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here. A new type needs a line here and a branch above.
template SceneObject* UIUtilities::LoadTemplate<SceneObject>(std::string_view, SceneObject*);
template std::shared_ptr<Picture> UIUtilities::LoadTemplate<Picture>(std::string_view, SceneObject*);
template std::shared_ptr<Sound> UIUtilities::LoadTemplate<Sound>(std::string_view, SceneObject*);

float UIUtilities::GetUIScale() {
    const World* world = World::Current();
    SceneObject* root = world ? world->FindWithTag(Tag::Canvas) : nullptr;
    const UiScaler* scaler = root ? root->GetComponent<UiScaler>() : nullptr;

    // Stays 1 when there is no world, canvas or scaler.
    float s = 1;
    if (scaler) {
        const Vector2 ref = scaler->referenceResolution;
        Log::Info("Screen = {}x{} referenceResolution = ({:.1f}, {:.1f})", Screen::Width(), Screen::Height(),
                  ref.x, ref.y);
        const float w = static_cast<float>(Screen::Width());
        const float h = static_cast<float>(Screen::Height());
        switch (scaler->scaleMode) {
            case ScaleMode::ScaleWithScreenSize: {
                // A NaN would pass through clamp unchanged, so it is caught first; a non-finite
                // match becomes 0, which means width only.
                const float m = std::isfinite(scaler->match) ? std::clamp(scaler->match, 0.0f, 1.0f) : 0.0f;
                // A weighted geometric mean of the width and height ratios. A 1600x900 screen with
                // reference 400x900 has ratios 4 and 1: match 0 gives 4, match 1 gives 1, match
                // 0.5 gives 2.
                s = std::pow(w / PositiveOr1(ref.x), 1 - m) * std::pow(h / PositiveOr1(ref.y), m);
                break;
            }
            case ScaleMode::ConstantPhysicalSize:
                s = 1;
                break;
            case ScaleMode::ConstantPixelSize:
                s = 1 / PositiveOr1(scaler->scaleFactor);
                break;
        }
    }
    Log::Info("scale = {}", s);
    return s;
}

Vector2 UIUtilities::GetUIFullSize() {
    const float s = GetUIScale();
    // Converts pixels to interface units: at scale 2, a 1600x900 screen measures 800x450.
    return Screen::Size() / s;
}

SceneObject* UIUtilities::ShowHubWithPath(std::string_view path, std::optional<std::string> message,
                                          std::optional<std::string> confirm,
                                          HubCompletionDelegate completion) {
    SceneObject* panel = PresentPanel(path);
    if (!panel) return nullptr;
    // A template without this controller is still shown and returned, but the texts and callback
    // go unused.
    if (auto* hub = panel->GetComponent<HubPanelController>()) {
        hub->hubCompletionDelegate = std::move(completion);
        hub->message = std::move(message);
        hub->confirm = std::move(confirm);
    }
    return panel;
}

SceneObject* UIUtilities::ShowHubWithPath(std::string_view path, HubCompletionDelegate completion) {
    SceneObject* panel = PresentPanel(path);
    if (!panel) return nullptr;
    // Message and confirm stay unset here, so the hub's OnStart clears the labels linked to it.
    // Text meant to stay must be in labels that are not linked.
    if (auto* hub = panel->GetComponent<HubPanelController>())
        hub->hubCompletionDelegate = std::move(completion);
    return panel;
}

SceneObject* UIUtilities::ShowHubWithMessage(std::optional<std::string> message,
                                             std::optional<std::string> confirm,
                                             HubCompletionDelegate completion) {
    return ShowHubWithPath("UI/HubPanel", std::move(message), std::move(confirm), std::move(completion));
}

void UIUtilities::ShowAlertWithPath(std::string_view path, std::optional<std::string> message,
                                    AlertCompletionDelegate completion) {
    SceneObject* panel = PresentPanel(path);
    if (!panel) return;
    // Confirm and cancel captions are not touched here, unlike in ShowAlertWithMessage.
    if (auto* alert = panel->GetComponent<AlertPanelController>()) {
        alert->alertCompletionDelegate = std::move(completion);
        alert->message = std::move(message);
    }
}

void UIUtilities::ShowAlertWithMessage(std::optional<std::string> message, std::optional<std::string> confirm,
                                       std::optional<std::string> cancel,
                                       AlertCompletionDelegate completion) {
    SceneObject* panel = PresentPanel("UI/AlertPanel");
    if (!panel) return;
    if (auto* alert = panel->GetComponent<AlertPanelController>()) {
        alert->alertCompletionDelegate = std::move(completion);
        alert->message = std::move(message);
        alert->confirm = std::move(confirm);
        alert->cancel = std::move(cancel);
    }
}

void UIUtilities::ShowToast(std::optional<std::string> toast, ToastCompletionDelegate completion) {
    SceneObject* panel = PresentPanel("UI/ToastPanel");
    if (!panel) return;
    // The toast starts its own delay in OnStart, so nothing more has to be called here.
    if (auto* controller = panel->GetComponent<ToastPanelController>()) {
        controller->toastCompletionDelegate = std::move(completion);
        controller->toast = std::move(toast);
    }
}

}  // namespace fp
