// The home screen's four action buttons look disabled while the pet would
// ignore their message: with no pet, while the pet is not in its idle
// state, and for jump, crawl and cheer below level 5. Only the look
// changes (the engine button's disabled look): the buttons stay interactable and still send "Action" when
// tapped, and the pet still decides.
#pragma once

#include <array>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "pet/PetController.hpp"

namespace fp {

class ActionLooks final : public Component {
public:
    static constexpr int kFrogLevel = 5;  // jump, crawl and cheer from here

    Ref<Button> swimButton;
    Ref<Button> jumpButton;
    Ref<Button> crawButton;
    Ref<Button> winButton;

    void Fields(FieldBinder& f) override;

    // Whether the pet would take "Action" with `action` ("Swim", "Jump",
    // "Craw", "Win") right now; false without a pet.
    static bool Takes(const PetController* pet, const char* action);

protected:
    void OnAfterUpdate() override;

private:
    Ref<PetController> pet_;
    int framesToLook_ = 0;  // frames until the pet is looked for again
};

}  // namespace fp
