/*
 * Turns one press of the back key into one answer. Press takes the panel on top and lets
 * AnswerPanel choose the call by the controller found on it; without a panel it goes to the home
 * panel's exit. The panel last answered is remembered between presses, so a BackKey has to be kept
 * for as long as the window is.
 */
#include "app/BackKey.hpp"

#include "app/OpenPanels.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/CagePanelController.hpp"
#include "ui/HomePanelController.hpp"
#include "ui/HubPanelController.hpp"
#include "ui/PanelController.hpp"

namespace fp {

namespace {

BackKey::Answer AnswerPanel(SceneObject& panel) {
    if (auto* alert = panel.GetComponent<AlertPanelController>()) {
        // Tested before the cancel call, because the catch question carries an alert controller as
        // well and would otherwise be cancelled.
        if (panel.name == BackKey::kCatchQuestion) return BackKey::Answer::Ignored;
        alert->OnCancelClick();
        return BackKey::Answer::Cancelled;
    }
    if (auto* hub = panel.GetComponent<HubPanelController>()) {
        hub->ConfirmClick();
        return BackKey::Answer::Confirmed;
    }
    if (auto* cage = panel.GetComponent<CagePanelController>()) {
        cage->OnClose();
        return BackKey::Answer::Closed;
    }
    if (auto* plain = panel.GetComponent<PanelController>()) {
        plain->Dismiss();
        return BackKey::Answer::Closed;
    }
    return BackKey::Answer::Ignored;  // a toast closes by itself
}

}  // namespace

BackKey::Answer BackKey::Press(World& world) {
    Answer answer = Answer::Nothing;
    if (SceneObject* top = TopPanel(world)) {
        // Two quick presses on a question give Cancelled, then Ignored while it is still on top.
        // Once it is gone, the next press reaches what lies below.
        if (top == answered_.Get()) {
            answer = Answer::Ignored;
        } else {
            answer = AnswerPanel(*top);
            // A panel that ignored the key is not remembered, so the next press examines it
            // afresh.
            if (answer != Answer::Ignored) answered_.Set(top);
        }
    } else if (auto* home = world.FindComponent<HomePanelController>()) {
        home->ExitClick();
        answer = Answer::AskedToQuit;
    }
    Log::Debug("back key: {}", Name(answer));
    return answer;
}

std::string_view BackKey::Name(Answer answer) {
    switch (answer) {
        case Answer::Cancelled:
            return "cancelled the panel on top";
        case Answer::Confirmed:
            return "confirmed the panel on top";
        case Answer::Closed:
            return "closed the panel on top";
        case Answer::Ignored:
            return "left the panel on top as it is";
        case Answer::AskedToQuit:
            return "asked to quit";
        case Answer::Nothing:
            // Nothing shares the final return, which also gives a value outside the enumeration a
            // text.
            break;
    }
    return "nothing to answer";
}

}  // namespace fp
