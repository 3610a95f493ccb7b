// One cell of the cage grid: the picture, bubble and count of one cage row,
// or nothing for an empty cell. The cage panel fills it and sets what a tap
// does; the cell's linked button runs OnClick on every tap (the handler is
// added when the cell is created, so templates bind no tap action to it).
#pragma once

#include <functional>
#include <optional>

#include "data/OwnedItemModel.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Button;
class Image;
class Label;

// Called with the cell's row, none for an empty cell.
using CageItemOnClickDelegate = std::function<void(const std::optional<OwnedItemModel>& ownedItemModel)>;

class CageItemController : public Component {
public:
    CageItemOnClickDelegate cageItemOnClickDelegate;  // set by the panel on every reload
    std::optional<OwnedItemModel> ownedItemModel;     // the row shown; none for an empty cell
    Ref<Button> button;                               // the cell's tap target
    Ref<Image> image;                                 // the item's picture
    Ref<Image> bubbleImage;                           // shown with a filled cell only
    Ref<Label> numText;                               // the count
    Ref<Label> nameText;                              // always empty

    void Fields(FieldBinder& f) override;

    // Calls the callback, when one is set, with the cell's row.
    void OnClick();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int tapHandler_ = 0;  // on button; 0: none added
};

}  // namespace fp
