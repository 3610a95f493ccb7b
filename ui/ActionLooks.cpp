#include "ui/ActionLooks.hpp"

#include <cstring>
#include <vector>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/GameManager.hpp"

namespace fp {

namespace {

// Dimmed: greyer and partly see-through, still legible.
constexpr float kDimShade = 0.62f;
constexpr float kDimAlpha = 0.55f;

}  // namespace

void ActionLooks::Fields(FieldBinder& f) {
    f("swimButton", swimButton);
    f("jumpButton", jumpButton);
    f("crawButton", crawButton);
    f("winButton", winButton);
}

bool ActionLooks::Takes(const PetController* pet, const char* action) {
    GameManager* gm = GameManager::Instance();
    if (!pet || !gm || !gm->ownedPetModel) return false;
    const StateController* sc = pet->stateController.Get();
    if (!sc || sc->GetState() != pet->idleState) return false;
    if (std::strcmp(action, "Swim") == 0) return true;
    return gm->ownedPetModel->level >= kFrogLevel;
}

void ActionLooks::ShowDisabled(Button& button, Look& look, bool disabled) {
    if (disabled == look.dimmed) return;
    look.dimmed = disabled;
    if (disabled) {
        std::vector<Graphic*> graphics;
        button.Owner().GetComponentsInChildren(graphics);
        look.colors.clear();
        for (Graphic* g : graphics) {
            look.colors.emplace_back(Ref<Graphic>(g), g->color);
            g->color = Color{g->color.r * kDimShade, g->color.g * kDimShade, g->color.b * kDimShade,
                             g->color.a * kDimAlpha};
        }
        return;
    }
    for (auto& [graphic, color] : look.colors) {
        if (Graphic* g = graphic.Get()) g->color = color;
    }
    look.colors.clear();
}

void ActionLooks::OnAfterUpdate() {
    // The pet comes and goes (adoption, release); it is looked for a few
    // times a second while there is none.
    if (!pet_ && --framesToLook_ <= 0) {
        pet_.Set(GetWorld().FindComponent<PetController>());
        framesToLook_ = 10;
    }
    const PetController* pet = pet_.Get();
    const std::array<std::pair<Ref<Button>*, const char*>, 4> buttons{{
        {&swimButton, "Swim"},
        {&jumpButton, "Jump"},
        {&crawButton, "Craw"},
        {&winButton, "Win"},
    }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (Button* b = buttons[i].first->Get()) ShowDisabled(*b, looks_[i], !Takes(pet, buttons[i].second));
    }
}

}  // namespace fp
