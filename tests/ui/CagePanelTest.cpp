// The cage panel on the game's own templates ("UI/CagePanel" with its 20
// cells, "UI/FeedPanel"): the cells filled from the cage rows, the feed
// question, the feeding on confirmation with the pet and cage saved in one
// transaction, and the close button.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "data/Query.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/render/Picture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "tests/ui/GameScene.hpp"
#include "ui/CageItemController.hpp"
#include "ui/CagePanelController.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

using Strings = std::vector<std::string>;

// Items: 1 and 2 stack by 10, 3 has no mood, 7 has no cage picture.
// columns: id, name, icon, lvup_id, egg_left, stack_num, exp_supply, mood_supply, fly_*
const char* const kItems = R"(
    delete from ItemModel;
    insert into ItemModel values
      (1, '蚊子', 'mosquito', '', 0, 10, 5, 1, '[100,200]', '[700,900]', '[100,900]'),
      (2, '苍蝇', 'fly', '', 0, 10, 8, 1, '[100,200]', '[700,900]', '[100,900]'),
      (3, '飞蛾', 'moth', '', 0, 8, 12, 0, '[100,200]', '[700,900]', '[100,900]'),
      (7, '幽灵虫', 'ghost', '', 0, 5, 3, 0, '[100,200]', '[700,900]', '[100,900]');)";

constexpr int kCells = 20;

class CagePanelTest : public test::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        ChangeGameData(kItems);
        gm = &StartGame();
    }

    CagePanelController& OpenCage() {
        SceneObject* panel = UIUtilities::PresentPanel("UI/CagePanel");
        EXPECT_NE(panel, nullptr);
        Frame();  // the panel's first frame fills the cells
        return *panel->GetComponent<CagePanelController>();
    }
    SceneObject* CellObject(int i) {
        return world.Find(fmt::format("Canvas/CagePanel/Content/Grid/Cell{:02d}", i));
    }
    CageItemController& Cell(int i) { return *CellObject(i)->GetComponent<CageItemController>(); }
    std::string Count(int i) { return Cell(i).numText->text; }
    SceneObject* FeedPanel() { return world.Find("Canvas/FeedPanel"); }
    std::string FeedMessage() {
        return world.Find("Canvas/FeedPanel/Content/Message")->GetComponent<Label>()->text;
    }
    // Taps cell i and answers the feed question.
    void FeedFrom(int i, bool confirm) {
        ASSERT_TRUE(Tap(CellObject(i)));
        ASSERT_NE(FeedPanel(), nullptr);
        Frame();
        ASSERT_TRUE(Tap(
            world.Find(confirm ? "Canvas/FeedPanel/Content/Confirm" : "Canvas/FeedPanel/Content/Cancel")));
    }
    static std::vector<int> ItemIds(const std::vector<OwnedItemModel>& rows) {
        std::vector<int> ids;
        for (const auto& r : rows) ids.push_back(r.itemId);
        return ids;
    }
    // Item ids and counts the cells show, "" for an empty cell.
    Strings Shown() {
        Strings shown;
        for (int i = 0; i < kCells; ++i) {
            const auto& row = Cell(i).ownedItemModel;
            shown.push_back(row ? std::to_string(row->itemId) + "x" + Count(i) : Count(i));
        }
        return shown;
    }
    static Strings Expect(Strings filled) {
        filled.resize(kCells, "");
        return filled;
    }
};

TEST_F(CagePanelTest, ThreeRowsFillTheFirstThreeOfTwentyCells) {
    AdoptPet(5, 0, 2);
    Cage(2, 3);
    Cage(1, 10);
    Cage(3, 1);
    OpenCage();
    EXPECT_EQ(Shown(), Expect({"2x3", "1x10", "3x1"}));
    const char* icons[] = {"UI/fly", "UI/mosquito", "UI/moth"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CageItemController& cell = Cell(i);
        ASSERT_TRUE(cell.image->picture);
        EXPECT_EQ(cell.image->picture->Path(), icons[i]);
        EXPECT_EQ(cell.image->color, Color::White());
        EXPECT_EQ(cell.image->Owner().GetComponent<LayoutRect>()->Size(), cell.image->picture->PixelSize());
        EXPECT_EQ(cell.bubbleImage->color, Color::White());
        EXPECT_EQ(cell.nameText->text, "");
    }
    for (int i = 3; i < kCells; ++i) {
        SCOPED_TRACE(i);
        const CageItemController& cell = Cell(i);
        EXPECT_EQ(cell.image->color.a, 0.0f);
        EXPECT_EQ(cell.bubbleImage->color.a, 0.0f);
        EXPECT_EQ(cell.nameText->text, "");
    }
    // An empty cell's tap does nothing: no click, no question.
    EXPECT_TRUE(Tap(CellObject(7)));
    Frame();
    EXPECT_EQ(FeedPanel(), nullptr);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(CagePanelTest, RowsBeyondTheLastCellAreNotShown) {
    AdoptPet(5, 0, 2);
    // Rows put straight into the file: the game's own cage stops at 20.
    for (int i = 0; i < 22; ++i) Cage(1 + i % 2, i + 1);
    OpenCage();
    EXPECT_EQ(Cell(0).ownedItemModel->num, 1);
    EXPECT_EQ(Count(19), "20");
    EXPECT_EQ(Cell(19).ownedItemModel->itemId, 2);
}

TEST_F(CagePanelTest, FeedingTheLastOfARowDeletesItAndTheLaterRowsMoveUp) {
    AdoptPet(5, 0, 2);
    Cage(1, 1);
    Cage(2, 4);
    Cage(3, 2);
    OpenCage();
    LogCapture log;
    FeedFrom(0, true);
    EXPECT_EQ(Shown(), Expect({"2x4", "3x2"}));
    EXPECT_EQ(ItemIds(StoredCage()), (std::vector<int>{2, 3}));
    // Item 1 gives 5 experience and 1 mood: level 5 (160 to the next) keeps its level.
    const auto pet = StoredPet();
    EXPECT_EQ(pet->exp, 5);
    EXPECT_EQ(pet->mood, 3);
    EXPECT_EQ(gm->ownedPetModel->exp, 5);
    EXPECT_EQ(messages, (Strings{"HomePanel:UpdateUI", "Pet:LevelUp"}));
    EXPECT_TRUE(log.Contains("确认"));
    EXPECT_EQ(Heard(), (Strings{"Audio/itemclick", "Audio/itemclick"}));  // the cell, then the alert
}

TEST_F(CagePanelTest, FeedingFromAStackOfFourLeavesThreeInPlace) {
    AdoptPet(5, 0, 2);
    Cage(1, 2);
    Cage(3, 4);
    OpenCage();
    FeedFrom(1, true);
    EXPECT_EQ(Shown(), Expect({"1x2", "3x3"}));
    const auto rows = StoredCage();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].num, 3);
    EXPECT_EQ(StoredPet()->exp, 12);
    EXPECT_EQ(StoredPet()->mood, 2);  // item 3 brings no mood
    EXPECT_EQ(messages, (Strings{"Pet:LevelUp"}));
}

TEST_F(CagePanelTest, CancellingTheQuestionChangesNothing) {
    const OwnedPetModel before = AdoptPet(5, 7, 2);
    Cage(1, 1);
    OpenCage();
    FeedFrom(0, false);
    Frames(20);
    EXPECT_EQ(FeedPanel(), nullptr);  // the alert shrank away
    EXPECT_EQ(Shown(), Expect({"1x1"}));
    EXPECT_EQ(StoredCage().size(), 1u);
    EXPECT_EQ(StoredPet()->exp, before.exp);
    EXPECT_EQ(StoredPet()->mood, before.mood);
    EXPECT_EQ(StoredPet()->feedDatetime, before.feedDatetime);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CagePanelTest, TheQuestionQuotesTheNameAndTheExperience) {
    AdoptPet(5, 0, 2);
    Cage(1, 1);
    OpenCage();
    ASSERT_TRUE(Tap(CellObject(0)));
    Frame();
    EXPECT_EQ(FeedMessage(), "\"蚊子\"可以增加5成长值，要给青蛙喂食吗？");
    // The template's own captions stay: the game gives the alert none.
    EXPECT_EQ(world.Find("Canvas/FeedPanel/Content/Confirm/Caption")->GetComponent<Label>()->text, "喂食");
    EXPECT_EQ(world.Find("Canvas/FeedPanel/Content/Cancel/Caption")->GetComponent<Label>()->text, "取消");
}

TEST_F(CagePanelTest, AMissingItemDefinitionEndsTheReloadAtItsCell) {
    AdoptPet(5, 0, 2);
    Cage(1, 1);
    OwnedItemModel second = Cage(2, 2);
    Cage(3, 3);
    CagePanelController& cage = OpenCage();
    ASSERT_EQ(Shown(), Expect({"1x1", "2x2", "3x3"}));

    // The first row grows and the second names an item the game data lacks.
    auto& db = DatabaseManager::Instance();
    OwnedItemModel first = StoredCage()[0];
    first.num = 6;
    db.InsertModel(first, true);
    second.itemId = 99;
    db.InsertModel(second, true);
    Cage(1, 4);
    cage.ReloadData();
    // Cell 0 is refreshed; from cell 1 on the cells keep what they showed.
    EXPECT_EQ(Shown(), Expect({"1x6", "2x2", "3x3"}));
}

TEST_F(CagePanelTest, AMissingCagePictureLeavesTheImageWithoutOneAndStillCounts) {
    AdoptPet(5, 0, 2);
    Cage(7, 2);
    OpenCage();
    const CageItemController& cell = Cell(0);
    EXPECT_EQ(cell.image->picture, nullptr);
    EXPECT_EQ(cell.image->color.a, 0.0f);  // the template's invisible colour stays
    EXPECT_EQ(cell.bubbleImage->color, Color::White());
    EXPECT_EQ(Count(0), "2");
    // The row can still be fed.
    FeedFrom(0, true);
    EXPECT_EQ(Count(0), "1");
}

TEST_F(CagePanelTest, CloseClicksAndShrinksThePanelAway) {
    OpenCage();
    ASSERT_TRUE(Tap(world.Find("Canvas/CagePanel/Content/Close")));
    EXPECT_EQ(Heard(), (Strings{"Audio/itemclick"}));
    Frames(16);
    EXPECT_EQ(world.Find("Canvas/CagePanel"), nullptr);
}

// A failure injected after the pet's save, where the cage row is written:
// neither record may change, in the file or in memory.
struct FailCase {
    const char* name;
    int num;              // the fed row's count
    const char* blocked;  // the statement the player file refuses
};

class CageFeedFailure : public CagePanelTest, public testing::WithParamInterface<FailCase> {};

TEST_P(CageFeedFailure, LeavesThePetAndTheCageAsTheyWere) {
    const FailCase& c = GetParam();
    const OwnedPetModel before = AdoptPet(5, 7, 2);
    Cage(1, c.num);
    OpenCage();
    DatabaseManager::Instance().DataConnection().exec(fmt::format(
        "create trigger refuse before {} on OwnedItemModel begin select raise(abort, 'injected'); end;",
        c.blocked));
    int storedExpAtLevelUp = -1;
    notes[0]->hook = [&](const Message& msg) {
        if (msg.name == "LevelUp") storedExpAtLevelUp = StoredPet()->exp;  // the pet's save has run
    };
    LogCapture log;
    FeedFrom(0, true);
    EXPECT_EQ(storedExpAtLevelUp, 12);
    const auto pet = StoredPet();
    EXPECT_EQ(pet->exp, before.exp);
    EXPECT_EQ(pet->mood, before.mood);
    EXPECT_EQ(pet->feedDatetime, before.feedDatetime);
    EXPECT_EQ(gm->ownedPetModel->exp, before.exp);
    EXPECT_EQ(gm->ownedPetModel->mood, before.mood);
    const auto rows = StoredCage();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num, c.num);
    EXPECT_EQ(Count(0), std::to_string(c.num));
    EXPECT_TRUE(log.ContainsPart("喂食失败"));
    // The player file takes later saves normally.
    DatabaseManager::Instance().DataConnection().exec("drop trigger refuse");
    Frames(16);  // the first question has shrunk away
    FeedFrom(0, true);
    EXPECT_EQ(StoredPet()->exp, before.exp + 5);
}

INSTANTIATE_TEST_SUITE_P(Writes, CageFeedFailure,
                         testing::Values(FailCase{"DeletingTheLast", 1, "delete"},
                                         FailCase{"LoweringAStack", 4, "insert"}),
                         [](const testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fp
