// A tappable control of the user interface. A tap that lands on the button
// (or on a tap target inside it that is no button of its own) runs, in
// order: the template-bound actions (tapTargets[i] / tapActions[i], see
// TapActions), then the handlers added in code, in the order they were
// added. An inactive button, or one not interactable, runs nothing; one
// not interactable still blocks the tap from what lies beneath.
//
// Its look answers the finger: while held (Input::HeldButtons) the button
// and everything drawn under it shrink a little about its centre and
// darken; a button that looks disabled is drawn dimmed and paler. How it
// looks never changes what a tap does: `looksDisabled` is for a control
// that still takes taps (and sends its message) but whose action would do
// nothing now.
//
//   button.looksDisabled = !petWouldAct;   // set whenever the answer changes
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Button : public Component {
public:
    using Handler = std::function<void()>;

    bool interactable = true;
    bool looksDisabled = false;                // drawn disabled; taps still run (see above)
    std::vector<Ref<SceneObject>> tapTargets;  // objects of the bound actions
    std::vector<std::string> tapActions;       // action names, one per target

    void Fields(FieldBinder& f) override;

    // Returns an id for RemoveTapHandler.
    int AddTapHandler(Handler handler);
    void RemoveTapHandler(int id);
    void ClearTapHandlers();
    size_t TapHandlerCount() const { return handlers_.size(); }

    // What a tap does; also for code that clicks by object path. A handler
    // that fails is logged and the rest still run. False when the button
    // is not effective or not interactable.
    bool Tap();

    // How the drawer shows the button and what lies under it: a scale about
    // the button's centre, a factor on red, green and blue, one on alpha.
    struct Look {
        float scale = 1;
        float shade = 1;
        float alpha = 1;
        bool operator==(const Look&) const = default;
    };
    static constexpr Look kHeld{0.94f, 0.78f, 1};
    static constexpr Look kDisabled{1, 0.72f, 0.55f};
    // Disabled when not interactable or looksDisabled; held (only when
    // interactable) on top of that.
    Look LookNow(bool held) const;

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace fp
