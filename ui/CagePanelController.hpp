// The cage: a grid of cells, one per cage row of the current serial in
// storage order, and the feeding of a caged insect to the pet.
//
// First frame: ReloadData, then the pop motion when the root has children
// (its last child is the content box). A tap on a filled cell asks through
// the alert "UI/FeedPanel"; on confirmation the pet gains the item's
// experience and mood and the cage loses one of the item, both saved in one
// transaction, and the cells are filled again. The close button is bound to
// OnClose (click, dismiss motion, removal).
//
// Log lines: "确认" when a feeding is confirmed; "喂食失败: {0}" with the
// failure when a feeding could not be saved (neither record then changes).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "data/ItemModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class LayoutRect;

class CagePanelController : public Component {
public:
    // The feed question; {0} the item's name, {1} its exp_supply.
    static constexpr const char* kFeedQuestion = "\"{0}\"可以增加{1}成长值，要给青蛙喂食吗？";
    static constexpr const char* kFeedPanel = "UI/FeedPanel";

    Ref<LayoutRect> container;  // parent of the cells, in order
    Ref<LayoutRect> rt;         // the content box (first frame)

    void Fields(FieldBinder& f) override;

    // Fills cell i with row i: the picture "UI/" + icon at its own size, the
    // bubble, the count; cells past the rows are emptied. A row whose item
    // definition is missing ends the reload at its cell (later cells keep
    // what they showed). Every cell's callback becomes CageItemOnClick.
    void ReloadData();
    // Asks whether to feed the row's item; nothing for none or a row whose
    // item is missing.
    void CageItemOnClick(const std::optional<OwnedItemModel>& ownedItemModel);
    void OnClose();

    void PopAnimation();
    void DismissAnimation();
    void Dismiss();

protected:
    void OnStart() override;

private:
    static void Feed(const OwnedItemModel& row, const ItemModel& item);
};

}  // namespace fp
