// Creating and placing panels, and the size of an interface unit. Static
// operations, no state of their own; they work in the World of the given
// parent, else World::Current().
//
// Log lines written by GetUIScale:
//   "Screen = 1080x2340 referenceResolution = (1080.0, 1920.0)"
//     (screen pixels as integers, the reference resolution's components
//     with one decimal, as a vector prints);
//   "scale = 1.21875"  (the float in its shortest exact form: "1", "0.5").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/HubPanelController.hpp"
#include "ui/ToastPanelController.hpp"

namespace fp {

class Picture;
class SceneObject;
class Sound;
class World;

// What LoadTemplate hands back for a resource kind: the new object for a
// template, a copy of the resource for a picture or a sound.
template <class T>
struct LoadedCopy {
    using type = std::shared_ptr<T>;
};
template <>
struct LoadedCopy<SceneObject> {
    using type = SceneObject*;
};

class UIUtilities {
public:
    // Creates the panel template at `path` and stretches it over its parent
    // (anchors (0,0)-(1,1), size delta 0, scale 1, pivot centred), so it
    // covers the parent whatever its own size. Without `canvas` the parent
    // is chosen among the objects tagged "Canvas" that carry a UiRoot,
    // ordered by sortingOrder, highest first (ties keep creation order):
    // the only one; of several, the first when it is named "BattleCanvas",
    // else the last. None (nothing created) when there is no root or no
    // such template. The panel's controller runs on the next frame, so a
    // caller may still set its fields after this returns.
    static SceneObject* PresentPanel(std::string_view path, SceneObject* canvas = nullptr);

    // The root that PresentPanel would choose, or nullptr.
    static SceneObject* ChoosePanelParent(const World& world);

    // Loads the resource of kind T at `path` and makes a copy: for
    // SceneObject (a template) a new object, placed under `parent` when one
    // is given and centred on it (anchors and pivot (0.5, 0.5), size delta
    // and position 0, scale 1); for Picture and Sound a copy of the loaded
    // resource (`parent` unused). None when there is no such resource.
    template <class T>
    static typename LoadedCopy<T>::type LoadTemplate(std::string_view path, SceneObject* parent = nullptr);

    // Screen pixels per interface unit, from the first object tagged
    // "Canvas" and its UiScaler: scale-with-screen-size
    // (W / refW)^(1 − match) × (H / refH)^match; constant physical size 1;
    // constant pixel size 1 / scaleFactor. A reference side or scale factor
    // that is not positive counts as 1, match is held to 0..1. Without a
    // tagged root or a scaler: 1.
    static float GetUIScale();
    // The screen in interface units: (W, H) / GetUIScale().
    static Vector2 GetUIFullSize();

    // The message panels. Each presents its template through PresentPanel
    // and, when the new root carries the panel's controller, sets the
    // callback and texts on it before its first frame; a root without that
    // controller shows as its template is. Nothing (none) when PresentPanel
    // presents nothing.
    static SceneObject* ShowHubWithPath(std::string_view path, std::optional<std::string> message,
                                        std::optional<std::string> confirm, HubCompletionDelegate completion);
    // The callback only: message and confirm stay none, so linked labels
    // are cleared and such templates carry their texts themselves.
    static SceneObject* ShowHubWithPath(std::string_view path, HubCompletionDelegate completion);
    // "UI/HubPanel".
    static SceneObject* ShowHubWithMessage(std::optional<std::string> message,
                                           std::optional<std::string> confirm,
                                           HubCompletionDelegate completion);
    // No button captions: a template that links both caption labels has
    // them cleared, so such templates carry their captions themselves.
    static void ShowAlertWithPath(std::string_view path, std::optional<std::string> message,
                                  AlertCompletionDelegate completion);
    // "UI/AlertPanel".
    static void ShowAlertWithMessage(std::optional<std::string> message, std::optional<std::string> confirm,
                                     std::optional<std::string> cancel, AlertCompletionDelegate completion);
    // "UI/ToastPanel".
    static void ShowToast(std::optional<std::string> toast, ToastCompletionDelegate completion);
};

extern template SceneObject* UIUtilities::LoadTemplate<SceneObject>(std::string_view, SceneObject*);
extern template std::shared_ptr<Picture> UIUtilities::LoadTemplate<Picture>(std::string_view, SceneObject*);
extern template std::shared_ptr<Sound> UIUtilities::LoadTemplate<Sound>(std::string_view, SceneObject*);

}  // namespace fp
