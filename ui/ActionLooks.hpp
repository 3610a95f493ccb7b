// The home screen's four action buttons look disabled while the pet would
// ignore their message: with no pet, while the pet is not in its idle
// state, and for jump, crawl and cheer below level 5. Only the look
// changes: the buttons stay interactable and still send "Action" when
// tapped, and the pet still decides.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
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
    // A button's graphics and the colours they had before being dimmed.
    struct Look {
        bool dimmed = false;
        std::vector<std::pair<Ref<Graphic>, Color>> colors;
    };
    // The disabled look on or off: the button's pictures and labels dimmed.
    static void ShowDisabled(Button& button, Look& look, bool disabled);

    Ref<PetController> pet_;
    int framesToLook_ = 0;  // frames until the pet is looked for again
    std::array<Look, 4> looks_{};
};

}  // namespace fp
