// A short text that floats up 240 interface units and fades to half
// opacity over its delay (1.5 s from its first frame), then calls its
// callback and removes its panel. No pop, no dismiss motion, no backdrop.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/routine/Routine.hpp"

namespace fp {

class Label;

using ToastCompletionDelegate = std::function<void()>;

class ToastPanelController : public Component {
public:
    static constexpr float kDefaultSeconds = 1.5f;
    static constexpr float kRise = 240;        // interface units over one delay
    static constexpr float kFinalFade = 0.5f;  // alpha lost over one delay

    ToastCompletionDelegate toastCompletionDelegate;  // called when the toast closes
    std::optional<std::string> toast;                 // the text; none clears the label
    Ref<Label> toastLabel;                            // floats and fades; steps skip it when unset
    float offset = 0;                                 // seconds into the running delay

    void Fields(FieldBinder& f) override;

    // Stops the running delay (if any) and starts a new one of `seconds`:
    // offset restarts at 0 and the label rises from where it stands now.
    void DismissDelay(float seconds);
    bool DelayRunning() const { return IsRunning(delay_); }

protected:
    void OnStart() override;

private:
    Routine DelayRoutine(float seconds);

    RoutineToken delay_;  // the running delay routine
};

}  // namespace fp
