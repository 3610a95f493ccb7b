// Player rows holding a value their field cannot hold (a date text that is
// no date, an integer beyond 32 bits): the game names the row and column,
// takes the nearest sound value, saves it so, and the player goes on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <SQLiteCpp/Database.h>

#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/RecordMapper.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameManager.hpp"
#include "pet/PetController.hpp"
#include "tests/proof/ProofGame.hpp"
#include "tests/support/CaseNames.hpp"
#include "ui/HomePanelController.hpp"

namespace fp::test {
namespace {

constexpr const char* kDevice = R"({"cmd":"GetDeviceInfo","sn":"456"})";

struct DamageCase {
    const char* name;
    const char* set;     // SQL assignment made to the user's pet row
    const char* named;   // a part of the error line
    const char* stored;  // SQL expression over the pet row, read afterwards
    const char* holds;   // ...and what it must hold
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedPet : public ProofGame, public testing::WithParamInterface<DamageCase> {
protected:
    std::string Stored(const std::string& expression) const {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READONLY);
        return db.execAndGet("select " + expression + " from OwnedPetModel where sn = '456'").getString();
    }
};

TEST_P(DamagedPet, IsNamedRepairedAndPlayedOn) {
    const DamageCase& c = GetParam();
    {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        db.exec(
            "insert into OwnedPetModel(sn, level, exp, mood, totalExp, status, feedDatetime, moodDatetime) "
            "values ('456', 6, 0, 3, 0, 1, '2025-03-01 08:00:00', '2025-03-01 08:00:00')");
        db.exec("insert into OwnedGoldModel(sn, num) values ('456', 500)");
        db.exec(std::string("update OwnedPetModel set ") + c.set);
    }
    Start(kDevice);
    EXPECT_TRUE(log.ContainsPart(c.named)) << testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.ContainsPart("of row 1; taken as "));
    // The pet is there, at home, with its buttons; the file holds the
    // repaired value.
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm && gm->ownedPetModel.has_value());
    EXPECT_NE(run->GetWorld().FindComponent<PetController>(), nullptr);
    auto* home = run->GetWorld().FindComponent<HomePanelController>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->feedButton.Get()->Owner().ActiveInHierarchy());
    EXPECT_EQ(Stored(c.stored), c.holds);
    const auto counts = Play(1200);
    EXPECT_GE(counts.feeds, 1u) << "the pet is fed as any other";
}

INSTANTIATE_TEST_SUITE_P(
    ProofTest, DamagedPet,
    testing::Values(
        DamageCase{"FeedingDateThatIsNoDate", "feedDatetime = 'yesterday'",
                   "cannot read \"yesterday\" as a date-time in OwnedPetModel.feedDatetime",
                   "feedDatetime like '2025-03-01 09:00:0_'", "1"},
        DamageCase{"MoodDateAsBytes", "moodDatetime = x'00ff'", "in OwnedPetModel.moodDatetime",
                   "moodDatetime like '2025-03-01 09:00:0_'", "1"},
        DamageCase{"ExperienceBeyond32Bits", "exp = 4294967296",
                   "cannot read \"4294967296\" as a whole number within 32 bits in OwnedPetModel.exp", "exp",
                   "2147483647"},
        DamageCase{"TotalBelow32Bits", "totalExp = -9223372036854775807",
                   "in OwnedPetModel.totalExp of row 1; taken as -2147483648", "totalExp", "-2147483648"}),
    PrintedName{});

TEST_F(ProofGame, CoinsBeyond32BitsAreNamedAndHeldAtTheLimit) {
    {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        db.exec("insert into OwnedGoldModel(sn, num) values ('456', 4294967296)");
    }
    Start(kDevice);
    EXPECT_TRUE(
        log.ContainsPart("cannot read \"4294967296\" as a whole number within 32 bits in OwnedGoldModel.num"
                         " of row 1; taken as 2147483647"));
    SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("select num from OwnedGoldModel where sn = '456'").getInt64(), 2147483647);
}

}  // namespace
}  // namespace fp::test
