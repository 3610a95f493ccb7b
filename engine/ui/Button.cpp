/*
 * Works out how a button should look and runs what a tap sets off. Tap first runs the bound target
 * and action pairs, then the handlers added in code, and its result says whether the tap was
 * accepted, not whether anything ran.
 */
#include "engine/ui/Button.hpp"

#include <nlohmann/json.hpp>

#include <exception>

#include "engine/assets/FieldBinder.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/TapActions.hpp"

namespace fp {

void Button::Fields(FieldBinder& f) {
    f("interactable", interactable);
    f("looksDisabled", looksDisabled);
    f("tapTargets", tapTargets);
    f("tapActions", tapActions);
}

Button::Look Button::LookNow(bool held) const {
    Look look;
    if (looksDisabled || !interactable) look = kDisabled;
    // Multiplied onto the look chosen above, so a held button that looks disabled shows both
    // effects.
    if (held && interactable) {
        look.scale *= kHeld.scale;
        look.shade *= kHeld.shade;
        look.alpha *= kHeld.alpha;
    }
    return look;
}

int Button::AddTapHandler(Handler handler) {
    // Ids count up and are not reused after removal, so an old id cannot remove a newer handler.
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void Button::RemoveTapHandler(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Button::ClearTapHandlers() {
    handlers_.clear();
}

namespace {
// Wraps each call on its own, so one failure does not stop the rest.
template <class F>
void Run(const Button& b, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("Button {} tap handler failed: {}", b.Owner().Path(), e.what());
    } catch (...) {
        Log::Error("Button {} tap handler failed: unknown failure", b.Owner().Path());
    }
}
}  // namespace

bool Button::Tap() {
    if (!interactable || !IsEffective()) return false;
    // Handlers may add or remove handlers: work on copies. (Destroying the
    // object takes effect at frame end, so this button outlives the call.)
    const std::vector<Ref<SceneObject>> targets = tapTargets;
    const std::vector<std::string> actions = tapActions;
    // Pairs by index; entries beyond the shorter list are ignored.
    for (size_t i = 0; i < targets.size() && i < actions.size(); ++i) {
        if (SceneObject* target = targets[i].Get()) Run(*this, [&] { TapActions::Run(*target, actions[i]); });
    }
    // Copied after the actions have run, so a handler added by an action runs in this tap, while
    // one removed by an earlier handler still runs.
    const auto handlers = handlers_;
    for (const auto& h : handlers) {
        if (h.second) Run(*this, h.second);
    }
    return true;
}

}  // namespace fp
