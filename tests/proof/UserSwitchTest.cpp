// A user switch whose start-up fails (another program holds the player
// file's write lock longer than the game waits): nothing of the previous
// user stays to be fed with the new user's coins.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "data/DatabaseManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameManager.hpp"
#include "pet/PetController.hpp"
#include "tests/proof/ProofGame.hpp"
#include "ui/HomePanelController.hpp"

namespace fp::test {
namespace {

class UserSwitchTest : public ProofGame {
protected:
    HomePanelController& Home() { return *run->GetWorld().FindComponent<HomePanelController>(); }
    static bool Shown(const Ref<Button>& button) {
        return button && button.Get()->Owner().ActiveInHierarchy();
    }
    // A row of the player file, as another program reads it.
    std::string Row(const std::string& sql) const {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READONLY);
        SQLite::Statement row(db, sql);
        if (!row.executeStep()) return "(none)";
        std::string text;
        for (int i = 0; i < row.getColumnCount(); ++i) text += row.getColumn(i).getString() + " ";
        return text;
    }
    std::string PetOf(const std::string& sn) const {
        return Row("select level, exp, totalExp, feedDatetime from OwnedPetModel where sn = '" + sn + "'");
    }
    std::string CoinsOf(const std::string& sn) const {
        return Row("select num from OwnedGoldModel where sn = '" + sn + "'");
    }
};

TEST_F(UserSwitchTest, AFailedSwitchLeavesNoPetToFeedWithTheNewUsersCoins) {
    Start(R"({"cmd":"GetDeviceInfo","sn":"first"})");
    Home().AdoptClick();
    run->StepFrames(5);
    Deliver(R"({"cmd":"GetGold","value":500})");
    ASSERT_NE(PetOf("first"), "(none)");
    const std::string firstPet = PetOf("first");
    {
        // Another program writes for longer than the game waits; the second
        // user has no coin row yet, so the start-up must write one.
        SQLite::Database holder(PlayerFile().string(), SQLite::OPEN_READWRITE);
        holder.exec("begin immediate");
        Deliver(R"({"cmd":"GetDeviceInfo","sn":"second"})");
        holder.exec("commit");
    }
    EXPECT_TRUE(log.ContainsPart("the start-up for the serial |second| failed"))
        << testing::PrintToString(log.Texts());
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->sn, "second");
    EXPECT_FALSE(gm->ownedPetModel.has_value()) << "the first user's pet is not the second's";
    EXPECT_EQ(run->GetWorld().FindComponent<PetController>(), nullptr);
    EXPECT_FALSE(Shown(Home().adoptButton));
    EXPECT_FALSE(Shown(Home().feedButton));
    EXPECT_FALSE(Shown(Home().cageButton));

    // The lock is gone now; a feeding finds no pet and spends nothing.
    Home().FeedClick();
    run->StepFrames(30);
    EXPECT_EQ(PetOf("first"), firstPet) << "no experience reached the first user's row";
    EXPECT_EQ(CoinsOf("second"), "(none)");
    EXPECT_EQ(CoinsOf("first"), "500 ");
    {
        SQLite::Database other(PlayerFile().string(), SQLite::OPEN_READWRITE);
        other.exec("insert into OwnedGoldModel(sn, num) values ('second', 300)");
    }

    // A later start-up of the same user succeeds: no pet, so the adopt button.
    Deliver(R"({"cmd":"GetDeviceInfo","sn":"second"})");
    EXPECT_TRUE(Shown(Home().adoptButton));
    EXPECT_FALSE(Shown(Home().feedButton));
    Home().AdoptClick();
    run->StepFrames(5);
    Home().FeedClick();
    run->StepFrames(5);
    EXPECT_EQ(PetOf("first"), firstPet);
    EXPECT_NE(CoinsOf("second"), "300 ") << "the second user's own pet was fed with the second user's coins";
    EXPECT_NE(PetOf("second"), "(none)");
}

TEST_F(UserSwitchTest, EveryAnswerForAUserWithoutAPetLeavesOneWelcome) {
    Start(R"({"cmd":"GetDeviceInfo","sn":"nobody-yet"})");
    auto welcomes = [this] {
        size_t open = 0;
        for (SceneObject* o : run->GetWorld().Objects())
            open += o->name == "WelcomePanel" && !o->IsDestroying();
        return open;
    };
    EXPECT_EQ(welcomes(), 1u);
    for (int i = 0; i < 50; ++i) run->Deliver(R"({"cmd":"GetDeviceInfo","sn":"nobody-yet"})");
    run->StepFrames(5);
    EXPECT_EQ(log.Count("InitGoldAndPet sn = |nobody-yet|"), 51u);
    EXPECT_EQ(welcomes(), 1u);
    EXPECT_TRUE(Shown(Home().adoptButton));
}

}  // namespace
}  // namespace fp::test
