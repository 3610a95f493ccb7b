/*
 * Ties the linked button to the cell's callback from OnCreate until OnDestroy, handing over
 * whatever row the panel last stored in the cell.
 */
#include "ui/CageItemController.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

namespace fp {

void CageItemController::Fields(FieldBinder& f) {
    f("button", button);
    f("image", image);
    f("bubbleImage", bubbleImage);
    f("numText", numText);
    f("nameText", nameText);
}

void CageItemController::OnCreate() {
    Button* b = button.Get();
    if (!b) return;
    // The handler holds a Ref instead of `this`, so a tap after the cell is gone finds no cell and
    // does nothing.
    Ref<CageItemController> self(*this);
    tapHandler_ = b->AddTapHandler([self] {
        if (CageItemController* cell = self.Get()) cell->OnClick();
    });
}

void CageItemController::OnDestroy() {
    // The button can be unlinked or already gone by now.
    if (Button* b = button.Get(); b && tapHandler_ != 0) b->RemoveTapHandler(tapHandler_);
    tapHandler_ = 0;
}

void CageItemController::OnClick() {
    if (!cageItemOnClickDelegate) return;
    // A copy of both: the callback reloads the cells, which replaces them.
    const CageItemOnClickDelegate callback = cageItemOnClickDelegate;
    const std::optional<OwnedItemModel> row = ownedItemModel;
    callback(row);
}

}  // namespace fp
