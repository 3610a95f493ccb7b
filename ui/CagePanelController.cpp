/*
 * Shows the cage rows in a grid of existing cells and feeds one caged item to the pet after a tap
 * and a confirmation. ReloadData pairs rows with cells by index and gives each cell a callback
 * into CageItemOnClick, which asks the question; a yes runs Feed and then ReloadData again, so the
 * grid follows the database. Rows beyond the last cell are not shown.
 */
#include "ui/CagePanelController.hpp"

#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/DatabaseManager.hpp"
#include "data/Query.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Picture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "game/GameManager.hpp"
#include "ui/CageItemController.hpp"
#include "ui/MusicManager.hpp"
#include "ui/PanelMotions.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {

namespace {

// The two differ only in alpha, so an image is hidden by its colour and stays in place.
constexpr Color kShown{1, 1, 1, 1};
constexpr Color kHidden{1, 1, 1, 0};

// None when no definition has this id. Definitions are read through ExcelConnection, while Feed
// changes the cage through DataConnection.
std::optional<ItemModel> FindItem(int id) {
    return Query<ItemModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", id).First();
}

void PlayClick() {
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic("itemclick");
}

}  // namespace

void CagePanelController::Fields(FieldBinder& f) {
    f("container", container);
    f("rt", rt);
}

void CagePanelController::OnStart() {
    // The cells are filled before the pop motion begins.
    ReloadData();
    if (!Owner().Children().empty()) {
        rt = PanelContentBox(Owner());
        PopAnimation();
    }
}

void CagePanelController::ReloadData() {
    LayoutRect* grid = container.Get();
    if (!grid) return;
    DatabaseManager& db = DatabaseManager::Instance();
    const std::vector<OwnedItemModel> rows = db.GetModels<OwnedItemModel>();
    // Item definitions of this reload only: the game data is read afresh
    // on every reload.
    std::map<int, ItemModel> items;
    const std::vector<SceneObject*>& cells = grid->Owner().Children();
    Ref<CagePanelController> self(*this);
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* cell = cells[i]->GetComponent<CageItemController>();
        if (!cell) continue;
        if (i < rows.size()) {
            const OwnedItemModel& row = rows[i];
            auto found = items.find(row.itemId);
            // Rows sharing an itemId look it up once per reload: item ids 3, 3, 7 make two
            // queries.
            if (found == items.end()) {
                std::optional<ItemModel> item = FindItem(row.itemId);
                if (!item) return;  // this cell and the later ones keep what they showed
                found = items.emplace(row.itemId, std::move(*item)).first;
            }
            const ItemModel& item = found->second;
            cell->ownedItemModel = row;
            if (Image* picture = cell->image.Get()) {
                picture->picture = Pictures::Load("UI/" + item.icon);
                // Colour and native size are set only when a picture was loaded; the bubble is
                // shown either way.
                if (picture->picture) {
                    picture->color = kShown;
                    picture->SetNativeSize();
                }
                if (Image* bubble = cell->bubbleImage.Get()) bubble->color = kShown;
            }
            if (Label* name = cell->nameText.Get()) name->text.clear();
            if (Label* num = cell->numText.Get()) num->text = std::to_string(row.num);
        } else {
            // An empty cell is tappable too; its missing row is what makes CageItemOnClick return
            // early.
            cell->ownedItemModel.reset();
            if (Image* picture = cell->image.Get()) {
                picture->color = kHidden;
                if (Image* bubble = cell->bubbleImage.Get()) bubble->color = kHidden;
            }
            if (Label* name = cell->nameText.Get()) name->text.clear();
            if (Label* num = cell->numText.Get()) num->text.clear();
        }
        // Holds a Ref, as a cell's callback may be called when the panel no longer exists.
        cell->cageItemOnClickDelegate = [self](const std::optional<OwnedItemModel>& row) {
            if (CagePanelController* panel = self.Get()) panel->CageItemOnClick(row);
        };
    }
}

void CagePanelController::CageItemOnClick(const std::optional<OwnedItemModel>& ownedItemModel) {
    if (!ownedItemModel) return;
    const std::optional<ItemModel> item = FindItem(ownedItemModel->itemId);
    if (!item) return;
    PlayClick();
    Ref<CagePanelController> self(*this);
    // The parameter refers to a copy local to CageItemController::OnClick, gone by the time the
    // question is answered, so the row is captured by value.
    const OwnedItemModel row = *ownedItemModel;
    UIUtilities::ShowAlertWithPath(kFeedPanel, fmt::format(kFeedQuestion, item->name, item->exp_supply),
                                   [self, row, item = *item](bool confirmed) {
                                       if (!confirmed) return;
                                       Log::Info("确认");
                                       // Feeding needs no panel, so a yes still counts when this
                                       // one has closed in the meantime; only the reload depends
                                       // on it.
                                       Feed(row, item);
                                       if (CagePanelController* panel = self.Get()) panel->ReloadData();
                                   });
}

void CagePanelController::Feed(const OwnedItemModel& row, const ItemModel& item) {
    GameManager* gm = GameManager::Instance();
    // The pet's save (inside AddExpAndMood, and again by the pet's level-up
    // handling) and the cage's change land together: a stop between them
    // would feed the pet and keep the insect.
    const std::optional<OwnedPetModel> before = gm ? gm->ownedPetModel : std::nullopt;
    DatabaseManager& db = DatabaseManager::Instance();
    try {
        db.RunInTransaction([&] {
            // Thrown before the cage is touched, so without a game manager nothing is taken from
            // it.
            if (!gm) throw std::runtime_error("no game manager");
            gm->AddExpAndMood(item.exp_supply, item.mood_supply);
            // The last of an item removes its row instead of leaving a count of 0: a count of 3
            // becomes 2, a count of 1 deletes the row.
            if (row.num == 1) {
                if (row.id) Delete<OwnedItemModel>(db.DataConnection(), *row.id);
            } else {
                // Only the count differs in the copy; the id and the other fields stay as they
                // were read.
                OwnedItemModel lowered = row;
                lowered.num -= 1;
                db.InsertModel(lowered, true);
            }
        });
    } catch (const std::exception& failure) {
        // The file holds the pet as it was; so must memory.
        if (gm) gm->ownedPetModel = before;
        // The failure stops here: the log is the only report, and the caller reloads the grid just
        // as after a success.
        Log::Error("喂食失败: {0}", failure.what());
    }
}

void CagePanelController::OnClose() {
    PlayClick();
    DismissAnimation();
}

void CagePanelController::PopAnimation() {
    PopMotion(Owner());
}

void CagePanelController::DismissAnimation() {
    DismissPanel(*this);
}

void CagePanelController::Dismiss() {
    if (!Owner().IsDestroying()) Owner().Destroy();
}

}  // namespace fp
