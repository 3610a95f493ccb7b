// Hostile serials from the host, through the bridge as the host's answer to
// "GetDeviceInfo": SQL metacharacters, a pattern, a NUL inside, a megabyte
// of text, a serial that names a path, and text that is not UTF-8. Each
// stays inert: a valid one is stored and matched byte for byte as plain
// text, its rows kept apart from another user's ("a", with a level-9 frog,
// 50 coins and a cage row, untouched throughout), and the other user finds
// exactly their own state afterwards; a text that is not UTF-8 is refused
// by the bridge with an error line and writes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "game/GameManager.hpp"
#include "tests/proof/ProofGame.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp {
namespace {

struct SerialCase {
    const char* name;
    std::string serial;
    bool valid = true;  // well-formed UTF-8: the bridge takes it
};

void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileSerial : public test::ProofGame, public testing::WithParamInterface<SerialCase> {
protected:
    void SetUp() override {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        db.exec("insert into OwnedGoldModel(sn, num) values ('a', 50)");
        db.exec("insert into OwnedItemModel(sn, itemId, num) values ('a', 3, 4)");
        db.exec(
            "insert into OwnedPetModel(sn, level, exp, mood, totalExp, status, feedDatetime, moodDatetime) "
            "values ('a', 9, 7, 2, 900, 1, '2025-03-01 08:00:00', '2025-03-01 08:00:00')");
    }
    static std::string Others(SQLite::Database& db) {
        std::string rows;
        for (const char* table : {"OwnedGoldModel", "OwnedItemModel", "OwnedPetModel"}) {
            SQLite::Statement s(db, std::string("select * from ") + table + " where sn = 'a' order by id");
            while (s.executeStep()) {
                rows += table;
                for (int i = 0; i < s.getColumnCount(); ++i) {
                    rows += '|';
                    rows += s.getColumn(i).getString();
                }
                rows += "\n";
            }
        }
        return rows;
    }
    // The host's answer as JSON text; invalid UTF-8 goes in raw, as a host
    // might send it.
    static std::string DeviceInfo(const SerialCase& c) {
        if (c.valid) return nlohmann::json{{"cmd", "GetDeviceInfo"}, {"sn", c.serial}}.dump();
        return R"({"cmd":"GetDeviceInfo","sn":")" + c.serial + "\"}";
    }
};

TEST_P(HostileSerial, StaysInertAndApartFromOtherUsers) {
    const SerialCase& c = GetParam();
    std::string othersBefore;
    {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READONLY);
        othersBefore = Others(db);
    }
    Start(DeviceInfo(c));
    Deliver(R"({"cmd":"GetGold","value":300})");
    const auto counts = Play(1500);  // adopt, feed, with this serial
    GameManager* gm = GameManager::Instance();
    if (!c.valid) {
        EXPECT_TRUE(log.HasError());
        EXPECT_FALSE(gm->sn.has_value() && *gm->sn == c.serial);
        EXPECT_EQ(counts.adopts, 0u);
    } else {
        ASSERT_TRUE(gm->sn.has_value());
        EXPECT_TRUE(*gm->sn == c.serial) << "the serial changed on its way in";
        EXPECT_EQ(counts.adopts, 1u);
        EXPECT_GE(counts.feeds, 1u);
    }
    run->Stop();

    SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("pragma integrity_check").getString(), "ok");
    EXPECT_EQ(Others(db), othersBefore);
    if (c.valid) {
        // Exactly one coin row and one pet, holding the serial byte for byte.
        const auto gold = Query<OwnedGoldModel>(db).Where("sn", c.serial).All();
        ASSERT_EQ(gold.size(), 1u);
        EXPECT_TRUE(gold[0].sn == c.serial);
        const auto pets = Query<OwnedPetModel>(db).Where("sn", c.serial).All();
        ASSERT_EQ(pets.size(), 1u);
        EXPECT_GE(pets[0].totalExp, 10);
        EXPECT_EQ(Query<OwnedPetModel>(db).Count(), 2);
    } else {
        EXPECT_EQ(Query<OwnedPetModel>(db).Count(), 1);
    }

    // The other user, next: their own pet and coins, nothing of the first.
    DatabaseManager::Close();
    Start(R"({"cmd":"GetDeviceInfo","sn":"a"})");
    ASSERT_TRUE(GameManager::Instance()->ownedPetModel.has_value());
    EXPECT_EQ(GameManager::Instance()->ownedPetModel->level, 9);
    EXPECT_EQ(GameManager::Instance()->ownedPetModel->totalExp, 900);
    const auto gold = DatabaseManager::Instance().QueryModel<OwnedGoldModel>();
    ASSERT_TRUE(gold.has_value());
    EXPECT_EQ(gold->num, 50);
    EXPECT_EQ(DatabaseManager::Instance().GetModels<OwnedItemModel>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ProofTest, HostileSerial,
                         testing::Values(SerialCase{"SqlQuote", "a' OR '1'='1"},
                                         SerialCase{"DropTable", "a\"; drop table \"OwnedPetModel\"; --"},
                                         SerialCase{"CloseAndDelete", "'); delete from OwnedPetModel; --"},
                                         SerialCase{"LikePattern", "%"},
                                         SerialCase{"Parameters", "?1 :sn @a $a"},
                                         SerialCase{"NulInside", std::string("a\0b", 3)},
                                         SerialCase{"NulAlone", std::string(1, '\0')},
                                         SerialCase{"Megabyte", std::string(1 << 20, 'a')},
                                         SerialCase{"PathLike", "../../../../etc/passwd"},
                                         SerialCase{"NotUtf8", "a\xff\xfe", false},
                                         SerialCase{"CutUtf8", "a\xe8\x9b", false}),
                         fp::PrintedName{});

}  // namespace
}  // namespace fp
