// A tappable control of the user interface. A tap that lands on the button
// (or on a tap target inside it that is no button of its own) runs, in
// order: the template-bound actions (tapTargets[i] / tapActions[i], see
// TapActions), then the handlers added in code, in the order they were
// added. An inactive button, or one not interactable, runs nothing; one
// not interactable still blocks the tap from what lies beneath.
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

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace fp
