/*
 * Compares the pet's state and level with each button's action on every OnAfterUpdate and writes
 * the answer to looksDisabled. The pet reference is kept between calls and searched for only while
 * it is empty.
 */
#include "ui/ActionLooks.hpp"

#include <cstring>

#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/GameManager.hpp"

namespace fp {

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
    // Swim has no level limit; the other actions are refused at level 4 and taken at level 5.
    if (std::strcmp(action, "Swim") == 0) return true;
    return gm->ownedPetModel->level >= kFrogLevel;
}

void ActionLooks::OnAfterUpdate() {
    // The pet comes and goes (adoption, release); it is looked for a few
    // times a second while there is none.
    if (!pet_ && --framesToLook_ <= 0) {
        // The countdown starts at 0, so the first call searches at once; after a miss the next
        // search comes 10 calls later.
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
        // Without a pet Takes is false, so each linked button looks disabled.
        if (Button* b = buttons[i].first->Get()) b->looksDisabled = !Takes(pet, buttons[i].second);
    }
}

}  // namespace fp
